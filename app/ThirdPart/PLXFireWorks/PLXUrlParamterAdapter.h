#pragma once
// PLXUrlParamterAdapter: a ready-made URL adapter that appends fixed query parameters to every URL.
//
// Threading: immutable after creation; safe from any thread.
#include <memory>

#include "PLXFireworkAdapter.h"

class PLXUrlParamterAdapter : public PLXUrlAdapterProtocol {
public:
    static std::shared_ptr<PLXUrlParamterAdapter> adapterWithUrlParameters(Value parameters);
    explicit PLXUrlParamterAdapter(Value parameters) : parameters_(std::move(parameters)) {}
    std::string adaptedUrl(const std::string& url) override;

private:
    Value parameters_;
};
