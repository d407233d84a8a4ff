/*
 * Registers the SOAP HTTP handler. Each POST body is parsed down to the single element in Body and
 * logged through TControl. It is then checked against the operation table, the service namespace
 * and the SOAPAction header, and answered according to the behaviour TControl assigns to that
 * operation. Envelope or header problems answer with a Client fault before any behaviour applies.
 * Normal serving wraps TServiceState::Answer's children in an element named after the operation
 * plus "Response", and a TSoapFault from Answer becomes a Client fault.
 */
#include "SoapService.h"

#include "Control.h"
#include "ServiceState.h"
#include "SoapXml.h"
#include "UHosts.h"

#include <httplib.h>

namespace {

const char *const XmlContentType = "text/xml; charset=utf-8";
const QString ActionPrefix = QStringLiteral("urn:xmethods-delayed-quotes#");

// Built from BuiltInServiceHost on every call; the request element's namespace must equal it
// exactly.
QString ServiceNamespace()
{
    return QStringLiteral("https://") + BuiltInServiceHost() +
           QStringLiteral("/app/SOAP_systray_client/wsdl.php");
}

void SendXml(httplib::Response &response, int status, const QByteArray &xml)
{
    response.status = status;
    response.set_content(xml.toStdString(), XmlContentType);
}

// SOAP 1.1 faults travel with HTTP 500.
void SendFault(httplib::Response &response, const QString &code, const QString &text)
{
    SendXml(response, 500, SoapFault(code, text));
}

// SOAP 1.1 allows the SOAPAction value in quotes.
QString SoapActionOf(const httplib::Request &request)
{
    QString action = QString::fromStdString(request.get_header_value("SOAPAction")).trimmed();
    // Strips one pair of surrounding quotes. A lone quote, or quotes on only one side, is left as
    // it is.
    if (action.size() >= 2 && action.startsWith(QLatin1Char('"')) && action.endsWith(QLatin1Char('"')))
        action = action.mid(1, action.size() - 2);
    return action;
}

// Checks what the envelope and headers say; empty when the request may be served.
QString RequestProblem(const TXmlElement &element, const QString &action)
{
    // Checks run in a fixed order, and the first failure is the one reported. Only the element's
    // direct children are required to have no namespace.
    if (!TServiceState::IsOperation(element.Name))
        return QStringLiteral("Unknown operation %1").arg(element.Name);
    if (element.Namespace != ServiceNamespace())
        return QStringLiteral("Element %1 is not in namespace %2").arg(element.Name, ServiceNamespace());
    for (const TXmlElement &child : element.Children)
        if (!child.Namespace.isEmpty())
            return QStringLiteral("Element %1 must be unqualified").arg(child.Name);
    // The action must be the prefix followed by the element's name, after any quotes have been
    // removed.
    if (action != ActionPrefix + element.Name)
        return QStringLiteral("SOAPAction \"%1\" does not match operation %2").arg(action, element.Name);
    return QString();
}

void Serve(TServiceState &state, const QString &operation, const TXmlElement &input,
           httplib::Response &response)
{
    try {
        SendXml(response, 200,
                SoapEnvelope(ServiceNamespace(), operation + QStringLiteral("Response"),
                             state.Answer(operation, input)));
    } catch (const TSoapFault &fault) {
        SendFault(response, QStringLiteral("Client"), QString::fromStdString(fault.what()));
    }
}

// Code, fault, garbage and drop behaviours answer without touching the state. Drop-after-serving
// runs Answer only for its side effects and discards both the answer and any fault. Stall waits
// and then serves normally.
void Behave(const TBehaviour &behaviour, TServiceState &state, TControl &control, const TXmlElement &input,
            const httplib::Request &request, httplib::Response &response)
{
    const QString operation = input.Name;
    switch (behaviour.Kind) {
    case TBehaviour::bkCode:
        SendXml(response, 200,
                SoapEnvelope(ServiceNamespace(), operation + QStringLiteral("Response"),
                             TServiceState::CodeAnswer(operation, behaviour.Code, behaviour.Text)));
        return;
    case TBehaviour::bkFault:
        SendFault(response, QStringLiteral("Server"), behaviour.Text);
        return;
    case TBehaviour::bkGarbage:
        response.status = 200;
        response.set_content("\x01\x02 this is <not XML at all & \xff\xfe", XmlContentType);
        return;
    case TBehaviour::bkDrop:
        DropConnection(request);
        return;
    case TBehaviour::bkDropAfterServing:
        try {
            state.Answer(operation, input);
        } catch (const TSoapFault &) {
        }
        DropConnection(request);
        return;
    case TBehaviour::bkStall:
        control.Stall(behaviour.Seconds);
        break;
    case TBehaviour::bkNormal:
        break;
    }
    Serve(state, operation, input, response);
}

} // namespace

void RegisterSoapService(httplib::Server &server, TServiceState &state, TControl &control)
{
    const auto handler = [&state, &control](const httplib::Request &request, httplib::Response &response) {
        const QByteArray body = QByteArray::fromStdString(request.body);
        const QString action = SoapActionOf(request);
        QString error;
        const std::optional<TXmlElement> input = ReadSoapBody(body, error);
        // The request is logged even when parsing failed, with an empty operation name.
        control.LogRequest(input ? input->Name : QString(), action, body);
        if (input)
            error = RequestProblem(*input, action);
        if (!error.isEmpty()) {
            SendFault(response, QStringLiteral("Client"), error);
            return;
        }
        // input is set here, because every failed parse fills error and returns above.
        Behave(control.BehaviourFor(input->Name), state, control, *input, request, response);
    };
    // Registered for both paths, so clients may send the URL with or without the trailing slash.
    server.Post("/app/SOAP_systray_client/", handler);
    server.Post("/app/SOAP_systray_client", handler);
}
