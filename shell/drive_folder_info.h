#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// File, folder and drive queries. On Linux a "drive" is a mounted volume: its root is
// a folder path, and every path that names something on it begins with "/".
class DriveFolderInfo {
public:
    struct FoundFile {
        QString name;
        QString folder;  // below the volume's root
        qint64 size = 0;
        QString attributes;
        QString created, accessed, written;
    };

    QString Create_Temp_Name(int& intLength) const;
    bool Get_Disk_Space(const QString& strPath, double& dblTotalSpace, double& dblFreeSpace,
                        double& dblUsedSpace) const;
    int Type_Of_Drive(QString& strDriveLtr) const;
    bool File_Exist(const QString& strSearchItem) const;
    QString Available_Drives() const;
    QString Create_A_Temp_File(QString& strTEMP_Folder, QString& strTEMP_File, QString& strPrefix) const;
    bool Folder_Exist(QString& strFolder) const;
    QString Remove_Trailing_Slash(const QString& strPath) const;
    void Do_Pattern_Search(QString& strPath, const QString& strPattern);
    bool Drive_Exist(const QString& strTmpSource) const;
    QString Add_Trailing_Slash(const QString& strPath) const;
    QString Attribute_String(int lngValue) const;
    void Get_Volume_Info(QString& strDriveLtr, QString& strVolName, QString& strFileSysType, QString& strVolSN) const;
    QString Remove_Nulls(const QString& strInput) const;
    bool DelTree32(QString& strPathToDel) const;
    bool IsThisRestricted(const QString& strPath) const;
    QString Shrink_2_Fit(const QString& strInText, int intMaxLen) const;

    // What the last pattern search collected.
    const QVector<FoundFile>& foundFiles() const { return files_; }

    static constexpr int kMaxFiles = 32768;

private:
    QStringList folders_;
    QVector<FoundFile> files_;
    int folderCount_ = 0;
};
