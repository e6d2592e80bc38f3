#pragma once

#include <QtGlobal>

// Watches the bytes of an XML document on their way to QXmlStreamReader, which holds a
// whole piece (a text, a tag with its attributes, a comment) and every open element in
// memory, and expands the entities a document type declares. Refused: any document type
// declaration (workbooks never use one, and entities come only from one), a piece longer
// than maxPiece bytes, elements nested deeper than maxDepth, and bytes that are no UTF-8
// (a zero byte: UTF-16, whose markup the guard would not see).
class XmlGuard {
public:
    enum class Verdict { Fine, DocumentType, PieceTooLong, TooDeep, NotUtf8 };

    explicit XmlGuard(qint64 maxPiece = qint64(4) << 20, int maxDepth = 256);

    // The next bytes of the document; the first verdict other than Fine stays.
    Verdict feed(const char* data, qint64 size);
    Verdict verdict() const { return verdict_; }
    qint64 maxPiece() const { return maxPiece_; }
    int maxDepth() const { return maxDepth_; }

private:
    enum class State { Text, Open, Declaration, Tag, Comment, CData, Instruction };

    void step(char c);
    void enter(State s);

    qint64 maxPiece_;
    int maxDepth_;
    Verdict verdict_ = Verdict::Fine;
    State state_ = State::Text;
    qint64 piece_ = 0;  // bytes of the piece under way
    int depth_ = 0;
    char quote_ = 0;                  // in a tag: the quote of the attribute value under way
    bool endTag_ = false;             // the tag under way is "</...>"
    char last_ = 0, before_ = 0;      // the two bytes before this one
    int declared_ = 0;                // bytes after "<!" matched against expected_
    const char* expected_ = nullptr;  // "--" or "[CDATA["
};
