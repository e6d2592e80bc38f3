#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <functional>
#include <optional>

// A text file read in pieces of a megabyte, decoded as the whole file would be: UTF-8 or
// UTF-16 by its byte-order mark, else UTF-8, else a single-byte code page (older files)
// when its bytes are no UTF-8. A piece never ends inside a character.
class TextFilePieces {
public:
    // Asked before each piece: false ends the pieces there, as if the file had ended,
    // and stopped() says so.
    explicit TextFilePieces(std::function<bool()> going = {}) : going_(std::move(going)) {}

    // Reads the file through once to learn how it is encoded; false with *error when it
    // cannot be read, is larger than maxBytes or holds no text, or when it was stopped.
    bool open(const QString& path, qint64 maxBytes, QString* error);
    // Back to the file's start.
    void rewind();
    // The next piece, false after the last or when reading failed (see failed()).
    bool next(QString* piece);
    // Why reading failed, empty when it did not.
    QString failed() const { return failed_; }
    bool stopped() const { return stopped_; }

private:
    enum class Coding { Utf8, Latin1, Utf16LE, Utf16BE };
    qsizetype wholeCharacters(const QByteArray& bytes) const;
    QString decode(QByteArrayView bytes);

    std::function<bool()> going_;
    bool stopped_ = false;
    QFile file_;
    qint64 maxBytes_ = 0;
    Coding coding_ = Coding::Utf8;
    qint64 bom_ = 0;                       // bytes of the byte-order mark
    std::optional<QStringDecoder> utf16_;  // one for the whole file: it keeps what a piece cut
    QByteArray carried_;                   // the start of a UTF-8 character the last piece ended in
    bool first_ = true;
    bool invalid_ = false;   // a byte sequence the encoding does not know
    bool zeroByte_ = false;  // a byte (or UTF-16 character) 0: no text
    QString failed_;
};
