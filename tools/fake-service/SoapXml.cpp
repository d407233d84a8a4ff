/*
 * Reads SOAP 1.1 requests into TXmlElement trees with libxml2, and writes answers and faults as
 * text. ReadSoapBody walks Envelope, an optional Header and Body, matching them by namespace URI.
 * It then converts the single element in Body recursively, keeping the name, namespace, nil flag,
 * child elements and concatenated text. The writers build strings directly, escaping text, inside
 * an envelope that declares the xsd and xsi prefixes on which their xsi:type and xsi:nil
 * attributes rely.
 */
#include "SoapXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace {

const char *const EnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
const char *const InstanceNs = "http://www.w3.org/2001/XMLSchema-instance";

// Lets unique_ptr free the parsed document on every return path of ReadSoapBody.
struct TDocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

QString FromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// Matches the local name and the namespace URI, not the prefix. An element with the right name but
// no namespace does not match.
bool IsElement(const xmlNode *node, const char *name, const char *ns)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name) && node->ns &&
           xmlStrEqual(node->ns->href, BAD_CAST ns);
}

// Skips text, comments and other non-element nodes between elements.
const xmlNode *FirstElement(const xmlNode *node)
{
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

// xmlGetNsProp returns a copy that must be released. Only "true" and "1" count as nil.
bool IsNil(const xmlNode *node)
{
    xmlChar *value = xmlGetNsProp(node, BAD_CAST "nil", BAD_CAST InstanceNs);
    const bool nil = value && (xmlStrEqual(value, BAD_CAST "true") || xmlStrEqual(value, BAD_CAST "1"));
    xmlFree(value);
    return nil;
}

// Text joins all direct text and CDATA pieces, including whitespace between child elements, which
// is why the readers trim it. Comments and processing instructions are ignored.
TXmlElement Convert(const xmlNode *node)
{
    TXmlElement element;
    element.Name = FromXml(node->name);
    element.Namespace = node->ns ? FromXml(node->ns->href) : QString();
    element.Nil = IsNil(node);
    for (const xmlNode *child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            element.Children.append(Convert(child));
        else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            element.Text += FromXml(child->content);
    }
    return element;
}

} // namespace

// Returns the first child with that name, or null if there is none. The pointer stays valid only
// while Children is not changed.
const TXmlElement *TXmlElement::Child(const QString &name) const
{
    for (const TXmlElement &child : Children)
        if (child.Name == name)
            return &child;
    return nullptr;
}

// Returns every child with that name, in document order.
QList<const TXmlElement *> TXmlElement::ChildrenNamed(const QString &name) const
{
    QList<const TXmlElement *> found;
    for (const TXmlElement &child : Children)
        if (child.Name == name)
            found.append(&child);
    return found;
}

std::optional<TXmlElement> ReadSoapBody(const QByteArray &xml, QString &error)
{
    // No network access and no entity substitution: the request is outside input.
    std::unique_ptr<xmlDoc, TDocFree> doc(
        xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        error = QStringLiteral("The request is not well-formed XML");
        return std::nullopt;
    }
    const xmlNode *envelope = xmlDocGetRootElement(doc.get());
    if (!IsElement(envelope, "Envelope", EnvelopeNs)) {
        error = QStringLiteral("The request is not a SOAP 1.1 envelope");
        return std::nullopt;
    }
    const xmlNode *body = FirstElement(envelope->children);
    // A Header is skipped only when it is the first element, and Body must be the next element
    // after it.
    if (IsElement(body, "Header", EnvelopeNs))
        body = FirstElement(body->next);
    if (!IsElement(body, "Body", EnvelopeNs)) {
        error = QStringLiteral("The envelope has no Body");
        return std::nullopt;
    }
    const xmlNode *element = FirstElement(body->children);
    // A second element in Body is rejected along with an empty Body.
    if (!element || FirstElement(element->next)) {
        error = QStringLiteral("The Body must hold exactly one element");
        return std::nullopt;
    }
    return Convert(element);
}

QString XmlEscape(const QString &text)
{
    // toHtmlEscaped does not cover the apostrophe, so it is replaced separately.
    QString escaped = text.toHtmlEscaped(); // &, <, >, "
    escaped.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return escaped;
}

// An empty type omits the attribute. For example, XmlInt("Code", 0) gives <Code
// xsi:type="xsd:int">0</Code>.
QString XmlElement(const QString &name, const QString &text, const QString &type)
{
    const QString typeAttribute =
        type.isEmpty() ? QString() : QStringLiteral(" xsi:type=\"xsd:%1\"").arg(type);
    return QStringLiteral("<%1%2>%3</%1>").arg(name, typeAttribute, XmlEscape(text));
}

QString XmlInt(const QString &name, int value)
{
    return XmlElement(name, QString::number(value), QStringLiteral("int"));
}

QString XmlBool(const QString &name, bool value)
{
    return XmlElement(name, value ? QStringLiteral("true") : QStringLiteral("false"),
                      QStringLiteral("boolean"));
}

QString XmlNil(const QString &name)
{
    return QStringLiteral("<%1 xsi:nil=\"true\"/>").arg(name);
}

namespace {

// extraNamespaces must begin with a space, because it is inserted directly after the last
// declaration.
QByteArray Envelope(const QString &extraNamespaces, const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
                          " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                          " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"%1>"
                          "<SOAP-ENV:Body>%2</SOAP-ENV:Body></SOAP-ENV:Envelope>\n")
        .arg(extraNamespaces, body)
        .toUtf8();
}

} // namespace

// Binds ns1 to the namespace. The output element name and the children are inserted unescaped
// because the children are already XML.
QByteArray SoapEnvelope(const QString &namespaceUri, const QString &outputElement, const QString &children)
{
    return Envelope(QStringLiteral(" xmlns:ns1=\"%1\"").arg(XmlEscape(namespaceUri)),
                    QStringLiteral("<ns1:%1>%2</ns1:%1>").arg(outputElement, children));
}

// The code is prefixed with SOAP-ENV, so "Client" becomes SOAP-ENV:Client, and only the fault
// string is escaped.
QByteArray SoapFault(const QString &faultCode, const QString &faultString)
{
    return Envelope(QString(), QStringLiteral("<SOAP-ENV:Fault><faultcode>SOAP-ENV:%1</faultcode>"
                                              "<faultstring>%2</faultstring></SOAP-ENV:Fault>")
                                   .arg(faultCode, XmlEscape(faultString)));
}
