#pragma once
// A loopback port for calls that must hang: the kernel accepts the connection into the backlog and nothing
// ever answers.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Accepts connections (the kernel does, into the backlog) and never says a word.
class SilentServer {
public:
    SilentServer()
    {
        fSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fSocket, reinterpret_cast<sockaddr *>(&address), length) != 0 || listen(fSocket, 4) != 0 ||
            getsockname(fSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            ADD_FAILURE() << "cannot listen on the loopback";
        fPort = ntohs(address.sin_port);
    }
    ~SilentServer() { close(fSocket); }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    int Port() const { return fPort; }

private:
    int fSocket = -1;
    int fPort = 0;
};
