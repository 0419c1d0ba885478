// glib_leak_probe: leaks `count` GLib digest contexts ("checksum": GChecksum) or HMAC contexts ("hmac":
// GHmac), each after computing one digest, as the app's Crypto does before it frees them. GLib hands such
// objects out from its slice allocator, whose pages stay reachable from GLib itself; run with
// G_SLICE=always-malloc, the leak checker must report exactly those contexts.

#include <glib.h>

#include <cstdlib>
#include <cstring>

namespace {

const guchar text[] = "学生 Quillon 123";
const guchar key[] = "probe key";

// Out of line, so that no pointer to a leaked context stays behind in this frame.
[[gnu::noinline]] void leakOne(bool hmac) {
    if (hmac) {
        GHmac* leaked = g_hmac_new(G_CHECKSUM_SHA1, key, sizeof key - 1);
        g_hmac_update(leaked, text, sizeof text - 1);
        (void)g_hmac_get_string(leaked);
    } else {
        GChecksum* leaked = g_checksum_new(G_CHECKSUM_MD5);
        g_checksum_update(leaked, text, sizeof text - 1);
        (void)g_checksum_get_string(leaked);
    }
}

// Overwrites the stack the calls above used, where the last context's address would still be found.
[[gnu::noinline]] void clearStack() {
    volatile char scratch[16384];
    for (auto& byte : scratch) byte = 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool hmac = argc > 1 && std::strcmp(argv[1], "hmac") == 0;
    const int count = argc > 2 ? std::atoi(argv[2]) : 10;
    for (int i = 0; i < count; ++i) leakOne(hmac);
    clearStack();
    return 0;
}
