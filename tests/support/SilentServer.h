#pragma once
// Loopback ports for calls that must hang (the kernel accepts the connection into the backlog and nothing ever
// answers) or must be refused at once.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A loopback port of the test's own. Listening, it accepts connections (the kernel does, into the backlog) and
// never says a word; bound without listening, every connection to it is refused at once, as when a service
// cannot be reached. Either way nothing else takes the port while it lives.
class LoopbackPort {
public:
    explicit LoopbackPort(bool listening)
    {
        fSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fSocket, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            (listening && listen(fSocket, 4) != 0) ||
            getsockname(fSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            ADD_FAILURE() << "cannot bind on the loopback";
        fPort = ntohs(address.sin_port);
    }
    ~LoopbackPort() { close(fSocket); }
    LoopbackPort(const LoopbackPort &) = delete;
    LoopbackPort &operator=(const LoopbackPort &) = delete;

    int Port() const { return fPort; }

private:
    int fSocket = -1;
    int fPort = 0;
};

// Accepts connections and never says a word.
class SilentServer : public LoopbackPort {
public:
    SilentServer() : LoopbackPort(true) {}
};
