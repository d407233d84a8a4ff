#pragma once
// Reading SOAP requests (libxml2) into a small tree, and writing answers from text templates.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct TXmlElement {
    QString Name;      // local name
    QString Namespace; // empty when unqualified
    QString Text;      // concatenated text content of the element itself
    bool Nil = false;  // xsi:nil="true"
    QList<TXmlElement> Children;

    const TXmlElement *Child(const QString &name) const; // the first child of that name, or null
    QList<const TXmlElement *> ChildrenNamed(const QString &name) const;
};

// The single element of the SOAP 1.1 body. Sets error (and returns nothing) for anything else: not XML, not
// an envelope, an empty body or one with several elements.
std::optional<TXmlElement> ReadSoapBody(const QByteArray &xml, QString &error);

// Text with &, <, >, " and ' escaped.
QString XmlEscape(const QString &text);

// <name xsi:type="xsd:type">escaped text</name>; type may be empty.
QString XmlElement(const QString &name, const QString &text, const QString &type = QString());
QString XmlInt(const QString &name, int value);
QString XmlBool(const QString &name, bool value);
QString XmlNil(const QString &name);

// The whole answer envelope around one output element qualified by the service namespace.
QByteArray SoapEnvelope(const QString &namespaceUri, const QString &outputElement, const QString &children);
QByteArray SoapFault(const QString &faultCode, const QString &faultString);
