#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QMenuBar;
class QPlainTextEdit;
struct EngineContext;

// The key of one stored note: its kind (1 outlet, 2 product or variety, 3 price), the
// outlet's serial number (0: none), the product or variety code and the price's date.
struct NoteKey {
    int tblCode = 0;
    int intEstSN = 0;
    QString ProdCode;
    QDate iDate;
};

// The notes editor ("frmNotePad"): a small plain-text editor for one stored note,
// shown modally by the notes launcher. It stores the note ("&Save to Database"), loads
// a text file into it and writes it to one, inserts stamps of the time, the user and
// the computer, and asks before unsaved changes are dropped on closing.
class NotesEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit NotesEditorDialog(EngineContext& context, QWidget* parent = nullptr);

    // What the launcher hands over: the note as it read it. The editor is left unchanged.
    // outletID names the outlet as its windows do, in the question before a save.
    void setNote(const QString& caption, const QString& text, const NoteKey& key, const QString& outletID = {});
    const NoteKey& key() const { return key_; }
    bool IsFormDirty() const { return dirty_; }
    QString text() const;

    // Menu commands.
    void mnuFileOpen_Click();
    // True when the note was stored.
    bool mnuFileSave_Click();
    void mnuSaveAs_Click();
    void mnuEditDelete_Click();
    void mnuEditSelectAll_Click();
    void mnuEditTime_Click();
    void mnuUserID_Click();
    void mnuCompName_Click();
    void EditCutProc();
    void EditCopyProc();
    void EditPasteProc();

    // Loads a file into the text; writes the text to a file (false, after saying so,
    // when it cannot be written); asks for a file name to save to (the proposed name
    // when the user cancels).
    void OpenFile(const QString& fileName);
    bool SaveFileAs(const QString& fileName);
    QString GetFileName(const QString& proposed);

    // The folder the file dialogs start in.
    static QString startFolder();

public slots:
    // Every way of closing: with unsaved changes the user is asked first.
    void reject() override;

private:
    void buildMenus(QMenuBar* bar);
    // The note as stored now, in place of the text: the editor's changes are dropped.
    void showStored();
    void insertStamp(const QString& value);

    EngineContext& context_;
    QPlainTextEdit* Text1_;
    NoteKey key_;
    QString outletID_;
    QString read_;  // the note as stored when read or last saved, which a save checks against
    bool dirty_ = false;
};
