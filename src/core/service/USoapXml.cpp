#include "USoapXml.h"

#include "USoapTransport.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <libxml/parser.h>

#include <climits>

namespace {

const char *const SoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
const char *const XsiNs = "http://www.w3.org/2001/XMLSchema-instance";

const xmlChar *X(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

QString FromXml(const xmlChar *text)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

QString Tr(const char *text)
{
    return QCoreApplication::translate("SOAP", text);
}

[[noreturn]] void RaiseBadAnswer(const QString &message)
{
    throw ESOAPResponseException(message);
}

QString TextOf(const xmlNode *element)
{
    xmlChar *content = xmlNodeGetContent(element);
    const QString text = content ? FromXml(content) : QString();
    xmlFree(content);
    return text;
}

bool HasLocalName(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, X(name));
}

const xmlNode *FirstElement(const xmlNode *parent)
{
    for (const xmlNode *child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return child;
    return nullptr;
}

// A SOAP message carries no document type declaration; refusing one also rules out entity tricks.
TXmlDocPtr ParseDocument(const QByteArray &answer)
{
    if (answer.size() > INT_MAX)
        return nullptr;
    TXmlDocPtr doc(xmlReadMemory(answer.constData(), int(answer.size()), nullptr, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (doc && doc->intSubset)
        return nullptr;
    return doc;
}

// The single element inside Envelope/Body, or nullptr when the document is no SOAP envelope.
const xmlNode *BodyContent(const xmlDoc *doc)
{
    const xmlNode *envelope = xmlDocGetRootElement(doc);
    if (!envelope || !HasLocalName(envelope, "Envelope"))
        return nullptr;
    const xmlNode *body = FindChild(envelope, "Body");
    return body ? FirstElement(body) : nullptr;
}

void RaiseFaultIn(const xmlNode *content)
{
    if (!content || !HasLocalName(content, "Fault"))
        return;
    const xmlNode *faultString = FindChild(content, "faultstring");
    const xmlNode *faultCode = FindChild(content, "faultcode");
    const QString code = faultCode ? TextOf(faultCode).trimmed() : QString();
    QString message = faultString ? TextOf(faultString) : QString();
    if (message.isEmpty())
        message =
            Tr(QT_TRANSLATE_NOOP("SOAP", "The service reported a fault without a text (%1).")).arg(code);
    throw ERemotableException(message, code);
}

QString ElementText(const xmlNode *parent, const char *name, bool &present)
{
    const xmlNode *child = FindChild(parent, name);
    present = child != nullptr;
    return present ? TextOf(child) : QString();
}

[[noreturn]] void RaiseBadValue(const char *name, const QString &text)
{
    RaiseBadAnswer(Tr(QT_TRANSLATE_NOOP("SOAP", "The service's answer holds an invalid %1: \"%2\"."))
                       .arg(QString::fromUtf8(name), text));
}

// A date-time shaped text whose year is 0 or less: a stand-in for "no date" rather than a moment.
bool HasYearZeroOrLess(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:-\d{4,}|0{4,})-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?(?:Z|[+-]\d{2}:\d{2})?$)"));
    return pattern.match(text.trimmed()).hasMatch();
}

// Whether a date-time text that did not convert leaves its field without a value instead of raising.
bool MeansNoValue(const QString &text, TBadDateTime bad)
{
    switch (bad) {
    case TBadDateTime::NoValue:
        return true;
    case TBadDateTime::NoValueWhenYearZero:
        return HasYearZeroOrLess(text);
    case TBadDateTime::Raise:
        break;
    }
    return false;
}

} // namespace

// ---- Date-time text

QString FormatXsdDateTime(const QDateTime &value)
{
    const QString text =
        value.toString(value.time().msec() ? "yyyy-MM-dd'T'HH:mm:ss.zzz" : "yyyy-MM-dd'T'HH:mm:ss");
    if (value.timeSpec() == Qt::UTC)
        return text + u'Z';
    const int offset = value.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    return text + QStringLiteral("%1%2:%3")
                      .arg(QChar(offset < 0 ? u'-' : u'+'))
                      .arg(minutes / 60, 2, 10, QChar(u'0'))
                      .arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString FormatXsdDate(const QDate &value)
{
    return value.toString("yyyy-MM-dd");
}

std::optional<QDateTime> ParseXsdDateTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(Z|[+-]\d{2}:\d{2})?$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    auto number = [&match](int group) { return match.captured(group).toInt(); };
    QDate date(number(1), number(2), number(3));
    const QString fraction = match.captured(7);
    const int msec = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, u'0').toInt();
    QTime time(number(4), number(5), number(6), msec);
    // 24:00:00 is the end of the day, that is the start of the next one.
    if (number(4) == 24 && number(5) == 0 && number(6) == 0 && msec == 0) {
        date = date.addDays(1);
        time = QTime(0, 0);
    }
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    const QString zone = match.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone == u"Z")
        return QDateTime(date, time, Qt::UTC);
    const int hours = zone.mid(1, 2).toInt();
    const int minutes = zone.mid(4, 2).toInt();
    if (hours > 14 || minutes > 59)
        return std::nullopt;
    const int offset = (hours * 3600 + minutes * 60) * (zone.startsWith(u'-') ? -1 : 1);
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

// ---- Writing

TSoapRequestWriter::TSoapRequestWriter(const char *bodyElement, const QString &ns) : fDoc(xmlNewDoc(X("1.0")))
{
    xmlNode *envelope = xmlNewDocNode(fDoc.get(), nullptr, X("Envelope"), nullptr);
    xmlDocSetRootElement(fDoc.get(), envelope);
    xmlNs *soap = xmlNewNs(envelope, X(SoapEnvelopeNs), X("SOAP-ENV"));
    xmlSetNs(envelope, soap);
    xmlNewNs(envelope, X(XsiNs), X("xsi"));
    xmlNode *body = xmlNewChild(envelope, soap, X("Body"), nullptr);
    fBodyElement = xmlNewChild(body, nullptr, X(bodyElement), nullptr);
    xmlSetNs(fBodyElement, xmlNewNs(fBodyElement, X(ns.toUtf8().constData()), X("ns1")));
}

QByteArray TSoapRequestWriter::ToUtf8() const
{
    xmlChar *buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(fDoc.get(), &buffer, &size, "UTF-8");
    const QByteArray result(reinterpret_cast<const char *>(buffer), size);
    xmlFree(buffer);
    return result;
}

// Made as a document node and then attached: xmlNewChild would give the child its parent's namespace.
xmlNode *AddElement(xmlNode *parent, const char *name)
{
    return xmlAddChild(parent, xmlNewDocNode(parent->doc, nullptr, X(name), nullptr));
}

// Characters XML 1.0 cannot carry at all (most control characters, lone surrogates, U+FFFE/U+FFFF) would
// make the whole request unreadable for the service; they are left out.
namespace {
QString XmlCharactersOnly(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowedControl = u == u'\t' || u == u'\n' || u == u'\r';
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && !allowedControl))
            continue;
        result += c;
    }
    return result;
}
} // namespace

void AddString(xmlNode *parent, const char *name, const QString &value)
{
    // Added as a text node: the serializer escapes markup characters and carriage returns (a parser would
    // otherwise fold CR LF into LF).
    xmlNode *element = AddElement(parent, name);
    const QByteArray text = XmlCharactersOnly(value).toUtf8();
    xmlAddChild(element, xmlNewDocTextLen(parent->doc, X(text.constData()), int(text.size())));
}

void AddInt(xmlNode *parent, const char *name, int value)
{
    AddString(parent, name, QString::number(value));
}

void AddBool(xmlNode *parent, const char *name, bool value)
{
    AddString(parent, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void AddDate(xmlNode *parent, const char *name, const QDate &value)
{
    AddString(parent, name, FormatXsdDate(value));
}

void AddDateTime(xmlNode *parent, const char *name, const QDateTime &value)
{
    if (value.isValid())
        AddString(parent, name, FormatXsdDateTime(value));
    else
        AddNil(parent, name);
}

void AddDateTime(xmlNode *parent, const char *name, const std::optional<QDateTime> &value)
{
    AddDateTime(parent, name, value.value_or(QDateTime()));
}

void AddNil(xmlNode *parent, const char *name)
{
    xmlNode *element = AddElement(parent, name);
    xmlNs *xsi = xmlSearchNsByHref(parent->doc, element, X(XsiNs));
    if (!xsi)
        xsi = xmlNewNs(element, X(XsiNs), X("xsi"));
    xmlNewNsProp(element, xsi, X("nil"), X("true"));
}

// ---- Reading

TSoapAnswerReader::TSoapAnswerReader(const QByteArray &answer, const char *outputElement, const QString &ns)
    : fDoc(ParseDocument(answer))
{
    if (!fDoc)
        RaiseBadAnswer(Tr(QT_TRANSLATE_NOOP("SOAP", "The service's answer is not readable XML.")));
    const xmlNode *content = BodyContent(fDoc.get());
    if (!content)
        RaiseBadAnswer(Tr(QT_TRANSLATE_NOOP("SOAP", "The service's answer is not a SOAP message.")));
    RaiseFaultIn(content);
    const QString expected = QString::fromUtf8(outputElement);
    if (!HasLocalName(content, outputElement))
        RaiseBadAnswer(Tr(QT_TRANSLATE_NOOP("SOAP", "The service answered with %1 instead of %2."))
                           .arg(FromXml(content->name), expected));
    const QString actualNs = content->ns ? FromXml(content->ns->href) : QString();
    if (actualNs != ns)
        RaiseBadAnswer(Tr(QT_TRANSLATE_NOOP("SOAP", "The service answered %1 in the namespace \"%2\"."))
                           .arg(expected, actualNs));
    fOutput = content;
}

void TSoapAnswerReader::RaiseIfFault(const QByteArray &answer)
{
    const TXmlDocPtr doc = ParseDocument(answer);
    if (doc)
        RaiseFaultIn(BodyContent(doc.get()));
}

const xmlNode *FindChild(const xmlNode *parent, const char *name)
{
    for (const xmlNode *child = parent->children; child; child = child->next)
        if (HasLocalName(child, name))
            return child;
    return nullptr;
}

std::vector<const xmlNode *> FindChildren(const xmlNode *parent, const char *name)
{
    std::vector<const xmlNode *> result;
    for (const xmlNode *child = parent->children; child; child = child->next)
        if (HasLocalName(child, name))
            result.push_back(child);
    return result;
}

bool IsNil(const xmlNode *element)
{
    xmlChar *nil = xmlGetNsProp(element, X("nil"), X(XsiNs));
    const QString value = nil ? FromXml(nil).trimmed() : QString();
    xmlFree(nil);
    return value == u"true" || value == u"1";
}

void ReadField(const xmlNode *parent, const char *name, QString &field)
{
    bool present = false;
    const QString text = ElementText(parent, name, present);
    if (present)
        field = text;
}

void ReadField(const xmlNode *parent, const char *name, int &field)
{
    bool present = false;
    const QString text = ElementText(parent, name, present).trimmed();
    if (!present)
        return;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        RaiseBadValue(name, text);
    field = value;
}

void ReadField(const xmlNode *parent, const char *name, bool &field)
{
    bool present = false;
    const QString text = ElementText(parent, name, present).trimmed();
    if (!present)
        return;
    if (text == u"true" || text == u"1")
        field = true;
    else if (text == u"false" || text == u"0")
        field = false;
    else
        RaiseBadValue(name, text);
}

void ReadField(const xmlNode *parent, const char *name, std::optional<QDateTime> &field, TBadDateTime bad)
{
    const xmlNode *child = FindChild(parent, name);
    if (!child || IsNil(child)) {
        field.reset();
        return;
    }
    const QString text = TextOf(child);
    field = ParseXsdDateTime(text);
    if (!field && !MeansNoValue(text, bad))
        RaiseBadValue(name, text);
}

void ReadField(const xmlNode *parent, const char *name, QDateTime &field, TBadDateTime bad)
{
    if (!FindChild(parent, name))
        return;
    std::optional<QDateTime> value;
    ReadField(parent, name, value, bad);
    field = value.value_or(QDateTime());
}
