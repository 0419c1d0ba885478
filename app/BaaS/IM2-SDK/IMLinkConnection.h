#pragma once
// IMLinkConnection: what the message link's services (message box, attachments, address book) ask of the
// link they serve: whether it is up, and whose it is. IMServerCommunicator is one.
//
// Threading: both calls are safe from any thread.
#include <string>

class IMLinkConnection {
public:
    virtual ~IMLinkConnection() = default;
    virtual bool isServerConnected() const = 0;
    // The user id the link was set up for ("" before any).
    virtual std::string userId() const = 0;
};
