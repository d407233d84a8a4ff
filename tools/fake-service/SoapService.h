#pragma once
// The SOAP endpoint: POST /app/SOAP_systray_client/ (with or without the trailing slash).

namespace httplib {
class Server;
} // namespace httplib

class TControl;
class TServiceState;

void RegisterSoapService(httplib::Server &server, TServiceState &state, TControl &control);
