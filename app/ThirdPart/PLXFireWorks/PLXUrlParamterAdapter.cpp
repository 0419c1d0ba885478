/*
 * Passes each URL together with the stored parameters to plx_urlStringWithOriginUrlString and
 * returns the result, remembering nothing between calls.
 */
#include "PLXUrlParamterAdapter.h"

#include "NSString+PLXAdditions.h"

std::shared_ptr<PLXUrlParamterAdapter> PLXUrlParamterAdapter::adapterWithUrlParameters(Value parameters) {
    return std::make_shared<PLXUrlParamterAdapter>(std::move(parameters));
}

std::string PLXUrlParamterAdapter::adaptedUrl(const std::string& url) {
    return plx_urlStringWithOriginUrlString(url, parameters_);
}
