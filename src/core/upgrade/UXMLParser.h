#pragma once
// Reads a table of records from an XML document: a FIELDLIST element names the fields (one attribute
// value each, in attribute order), every following Element is one record whose child elements hold the
// values. The document's encoding comes from the document itself (byte-order mark or declaration).

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

struct TXMLField {
    QString FieldName;
    QString FieldValue;
    uint8_t FieldType = 0;   // what the field handler returned
    uint8_t FieldAction = 0; // what the field handler left in its by-reference argument
};

using TXMLRecord = std::vector<TXMLField>;

// Called once per field name of a FIELDLIST; the result becomes the field's FieldType.
using TFieldHandler = std::function<uint8_t(const QString &FieldName, uint8_t &FieldAction)>;
// Called once per record with the reader's own field list; valid only during the call.
using TRecordHandler = std::function<void(const TXMLRecord &DataRecord)>;

// A document that cannot be parsed (not well-formed, unknown encoding).
class EXMLParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TXMLParser {
public:
    TXMLParser();
    ~TXMLParser();
    TXMLParser(const TXMLParser &) = delete;
    TXMLParser &operator=(const TXMLParser &) = delete;

    void SetHandlers(TFieldHandler ExtFieldHandler, TRecordHandler ExtRecordHandler);

    // Parses from the device's current position and returns true. An empty device returns true at once and
    // keeps the previous document and fields. Throws EXMLParseError for a document that cannot be parsed.
    bool ParseStream(QIODevice &Source);
    // False when the file does not exist or cannot be opened; otherwise as ParseStream.
    bool ParseFile(const QString &FileName);

    _xmlDoc *XMLDoc() const { return FXMLDoc.get(); }
    const TXMLRecord &Record() const { return FRecord; }
    uint16_t CodePage() const { return FCodePage; }
    void SetCodePage(uint16_t value) { FCodePage = value; }

private:
    struct TDocFree {
        void operator()(_xmlDoc *doc) const;
    };

    void ParseBytes(const QByteArray &bytes);
    void ReadFieldList(_xmlNode *node);
    void ReadRecord(_xmlNode *node);

    std::unique_ptr<_xmlDoc, TDocFree> FXMLDoc;
    TFieldHandler FieldHandler;
    TRecordHandler RecordHandler;
    uint16_t FCodePage = 0;
    TXMLRecord FRecord;
};
