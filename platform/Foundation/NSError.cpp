/*
 * Builds an error's texts from userInfo. A description that is not a string gives way to a generic
 * sentence naming domain and code, and description quotes whichever of the two applies.
 */
#include "NSError.h"

std::string NSError::localizedDescription() const {
    const Value& text = userInfo[NSLocalizedDescriptionKey];
    if (text.isString()) return text.string();
    return "The operation couldn’t be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

std::string NSError::localizedFailureReason() const {
    return userInfo[NSLocalizedFailureReasonErrorKey].stringValue();
}

std::string NSError::localizedRecoverySuggestion() const {
    return userInfo[NSLocalizedRecoverySuggestionErrorKey].stringValue();
}

std::string NSError::description() const {
    return "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + localizedDescription() + "\"";
}
