/*
 * Scans an XML document byte by byte with a small state machine that knows just enough markup to
 * tell texts, tags, comments, sections and instructions apart. All state lives in the object, so
 * markup may be split anywhere between two calls of feed. The first refusal stops the scan for
 * good, and one guard therefore serves one document.
 */
#include "platform/workbook/xml_guard.h"

XmlGuard::XmlGuard(qint64 maxPiece, int maxDepth) : maxPiece_(maxPiece), maxDepth_(maxDepth) {}

XmlGuard::Verdict XmlGuard::feed(const char* data, qint64 size) {
    for (qint64 i = 0; i < size && verdict_ == Verdict::Fine; ++i)
        step(data[i]);
    return verdict_;
}

void XmlGuard::enter(State s) {
    state_ = s;
    // The bytes that opened a comment, section or instruction do not close it ("<!-->").
    last_ = before_ = 0;
    // The other states go on counting from the "<", so a tag or comment is measured whole.
    if (s == State::Text || s == State::Open)
        piece_ = 0;
}

void XmlGuard::step(char c) {
    // A zero byte is no character of a UTF-8 document: UTF-16 or another encoding whose
    // markup this guard could not see.
    if (c == 0) {
        verdict_ = Verdict::NotUtf8;
        return;
    }
    if (++piece_ > maxPiece_) {
        verdict_ = Verdict::PieceTooLong;
        return;
    }
    switch (state_) {
    case State::Text:
        if (c == '<')
            enter(State::Open);
        break;
    case State::Open:
        if (c == '!') {
            enter(State::Declaration);
            declared_ = 0;
        } else if (c == '?') {
            enter(State::Instruction);
        } else {
            enter(State::Tag);
            quote_ = 0;
            endTag_ = c == '/';
        }
        break;
    case State::Declaration:
        // "<!--" opens a comment and "<![CDATA[" a section; anything else declares a
        // document type.
        if (declared_ == 0)
            expected_ = c == '-' ? "--" : "[CDATA[";
        // The first byte chose the expected text, so "<!DOCTYPE" already fails at its "D".
        if (expected_[declared_] != c) {
            verdict_ = Verdict::DocumentType;
            return;
        }
        if (expected_[++declared_] == 0)
            enter(expected_[0] == '-' ? State::Comment : State::CData);
        break;
    case State::Tag:
        // Inside quotes a ">" is part of the value and must not end the tag.
        if (quote_ != 0) {
            if (c == quote_)
                quote_ = 0;
        } else if (c == '"' || c == '\'') {
            quote_ = c;
        } else if (c == '>') {
            // An element closed in its own tag ("<b/>") leaves the depth alone, and a stray end
            // tag cannot take it below 0.
            if (endTag_)
                depth_ = depth_ > 0 ? depth_ - 1 : 0;
            else if (last_ != '/' && ++depth_ > maxDepth_) {
                verdict_ = Verdict::TooDeep;
                return;
            }
            enter(State::Text);
            return;
        }
        break;
    case State::Comment:
        if (c == '>' && last_ == '-' && before_ == '-') {
            enter(State::Text);
            return;
        }
        break;
    case State::CData:
        if (c == '>' && last_ == ']' && before_ == ']') {
            enter(State::Text);
            return;
        }
        break;
    case State::Instruction:
        if (c == '>' && last_ == '?') {
            enter(State::Text);
            return;
        }
        break;
    }
    before_ = last_;
    last_ = c;
}
