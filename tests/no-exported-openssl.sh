#!/bin/bash
# No program or library we build exports a function under OpenSSL's names: such a definition would take
# over OpenSSL's calls in the whole process (libssl's own calls into libcrypto, libcurl's TLS) and bind
# them to whatever it stands for. Our TLS code calls OpenSSL under names of its own (OpenSSLCalls.h).
# Usage: no-exported-openssl.sh BUILD-FOLDER
set -u
build=${1:?build folder}
pattern='^(SSL|SSL_CTX|SSL_SESSION|BIO|ERR|X509|X509V3|TLS|DTLS|CONF|EVP|OPENSSL|CRYPTO|PEM|RAND|ASN1|OBJ|BN|RSA|EC|HMAC|d2i|i2d)_'
checked=0
failed=0
sawApp=0
while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    checked=$((checked + 1))
    [ "$(basename "$file")" = quillon ] && sawApp=1
    names=$(nm -D --defined-only "$file" 2>/dev/null | awk '{print $NF}' | grep -E "$pattern")
    if [ -n "$names" ]; then
        failed=1
        echo "$file exports OpenSSL names:" $names
    fi
done < <(find "$build" -path '*/CMakeFiles' -prune -o -type f \( -perm -u+x -o -name '*.so*' \) -print0)
echo "checked $checked programs and libraries"
if [ "$sawApp" = 0 ]; then
    echo "the app (quillon) was not among them: build it first"
    exit 1
fi
exit $failed
