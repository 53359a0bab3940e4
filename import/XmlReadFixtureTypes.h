#pragma once

#include "db/ChannelRecord.h"
#include "db/KeptFromFile.h"

#include <QSet>
#include <QString>
#include <QXmlStreamAttributes>

#include <functional>
#include <vector>

class FixtureDocument;
class ListTable;
class QByteArray;
class QIODevice;
class QXmlStreamReader;

// Rebuilds a fixture type from a fixture-type file while the file streams past: header values
// go into the document, one row per channel into the DMX channel list (Output) and every
// function, set and wheel slot into the working tables. The reader only adds; the import
// command empties the tables and lists first. A new reader is made for every file.
//
// The three handlers take the parser's events in document order. parse() drives them from a
// QXmlStreamReader, joins character data that arrives in pieces, groups every insert of the
// file into one transaction and brings the channel set list and the sub-attribute panel up to
// date once at the end, instead of after every element: both show the last channel read, as
// they would after the element-by-element refresh.
class XmlReadFixtureTypes : public ChannelRecord
{
public:
    // Called while a file is read, every few hundred elements and once at the end, so that a
    // window can show progress and repaint. The document already shows the channel being read
    // when it is called. The import's transaction is still open: the callback must not start
    // other work on the working tables.
    using ProgressCallback = std::function<void(qint64 bytesRead, qint64 totalBytes)>;

    // Reads into `document` and its working tables.
    explicit XmlReadFixtureTypes(FixtureDocument &document);
    XmlReadFixtureTypes(const XmlReadFixtureTypes &) = delete;
    XmlReadFixtureTypes &operator=(const XmlReadFixtureTypes &) = delete;
    virtual ~XmlReadFixtureTypes() = default;

    // Reads a whole file. False when the parser stopped at an error: what was read before it
    // stays in the document and the tables, and errorString() describes the error.
    bool parse(const QByteArray &data);
    bool parse(QIODevice *device);
    // The parser's message with its place: "<message> (line L, column C)".
    QString errorString() const { return m_errorString; }

    void setProgressCallback(ProgressCallback callback, int elementsBetweenCalls = 500);

    virtual void Event_Characters(const QString &text);
    virtual void Event_EndElement(const QString &name);
    virtual void startElement(const QString &name, const QXmlStreamAttributes &attributes);

    // Sets the document's current channel to the one being read and reloads its channel sets
    // and the sub-attribute panel. parse() calls it at the end; a caller that drives the
    // handlers itself calls it when it wants the screen to follow.
    void showChannelBeingRead();

    // The last channel UID handed out; the first channel read gets 1001. A channel added after
    // the read must not take the UID of a channel read: the importer hands this on to its
    // workspace.
    qint32 actualUIDCounter = 1000;
    // The DMX channel list rows are appended to; the document's list unless set otherwise.
    ListTable *Output = nullptr;
    // The element started last (it stays set after that element has ended).
    QString m_currentElement;
    // The current function has had at least one channel set.
    bool zChannelSetExists = false;

    // The channel, function and set being read are the inherited record's fields.
    // CHANNELSET_AUTO_CREATE is cleared by auto_create="false" (any letter case), ticked
    // otherwise.

    QString WHEEL_INDEX;
    QString WHEEL_SUBATTRIBUTE;
    QString WHEEL_ATTRIBUTE;
    QString WHEEL_FEATURE;
    QString WHEEL_PRESET;

    QString WHEELSLOT_INDEX;
    QString WHEELSLOT_MEDIA_NAME;
    QString WHEELSLOT_R;
    QString WHEELSLOT_G;
    QString WHEELSLOT_B;

private:
    // An element the reader reads (not kept whole), open while its children are read: what it
    // keeps its unmodelled attributes and elements under, and the written child read last.
    struct OpenElement
    {
        bool owner = false;
        Kept::Owner kind = Kept::Owner::Document;
        qint64 id = 0;
        QString anchor;
    };
    // Whether an element named `name` at this depth is read; any other is kept whole.
    bool readsElement(const QString &name) const;
    // After startElement(): notes the element as open, its place under its parent, and keeps
    // the attributes the editor does not model.
    void enterElement(const QString &name, const QXmlStreamReader &xml);
    // Keeps the element the reader stands on, with everything in it, as XML text under the
    // innermost open owner, and reads on to its end.
    void keepWholeElement(QXmlStreamReader &xml);
    void keepAttribute(const OpenElement &open, const QString &name, const QString &value);

    void startChannelType(const QXmlStreamAttributes &attributes);
    void startModule(const QXmlStreamAttributes &attributes);
    void storeFunction();
    void storeChannelRow(const QString &setName, const std::optional<qint64> &slotIndex);
    bool functionHasValues() const;
    void finishFunction();
    void storeChannelWithoutFunctions();
    void storeWheelSlot();
    void clearChannelSet();
    void clearChannelFunction();
    void finishRead();

    FixtureDocument &m_document;
    ProgressCallback m_progress;
    int m_elementsBetweenCalls = 500;
    QString m_errorString;
    // The channel the screen shows after the latest end element, and whether one has ended.
    qint64 m_uidAtLastEnd = 0;
    // The channel the screen shows while the file is read.
    qint64 m_uidShown = 0;
    // The break of the channel before as the file spells it.
    QString m_fileBreak;
    bool m_anyElementEnded = false;
    // Whether the channel being read (the one started last) has a record yet, and whether its
    // element has ended.
    bool m_channelHasRecords = false;
    bool m_channelEnded = false;
    // The numbers the records are given: channels and breaks so far, the function of the
    // channel's last record and the number its next set takes.
    int m_channels = -1;
    int m_breaks = 0;
    std::optional<qint64> m_functionOfLastRecord;
    int m_nextSet = 0;
    // The element of the current function has ended; it is stored when it is complete.
    bool m_functionEnded = false;
    // The elements open now, the root first, and the place in the file of the next thing kept.
    std::vector<OpenElement> m_open;
    qint64 m_keptOrder = 0;
    // The attributes kept for the elements a fixture has one of, as "owner name".
    QSet<QString> m_singleAttributes;
    // The identities of the wheel and slot being read.
    qint64 m_wheelId = 0;
    qint64 m_slotId = 0;
};
