// Spreadsheet workbooks: a template of our own (a JSON description of the fixed
// cells, column widths and number formats), workbooks written with libxlsxwriter,
// and their conversion to the Excel 97 ".xls" format by LibreOffice.
//
// The template text:
//   { "format": "Calvendor_VX template 1", "sheet": "Calvendor_VX",
//     "columns": [ { "first": "B", "last": "B", "width": 16, "numberFormat": "0.000000E+00" } ],
//     "cells": [ { "cell": "A1", "text": "Calvendor_VX", "bold": true },
//                { "cell": "A3", "number": 1.5 } ] }
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zrn::sheet {

struct TemplateCell {
    int row = 0;  // from 0 (A1 is row 0, column 0)
    int column = 0;
    bool isNumber = false;
    std::string text;
    double number = 0;
    bool bold = false;
};

struct TemplateColumns {
    int first = 0, last = 0;
    double width = 0;  // 0: the application's default
    std::string numberFormat;
};

struct SheetTemplate {
    std::string sheetName;
    std::vector<TemplateColumns> columns;
    std::vector<TemplateCell> cells;
};

// "B3" -> row 2, column 1; false for anything else (columns A to XFD, rows 1 to 1048576).
bool ParseCellName(const std::string& name, int* row, int* column);

// Reads a template description; false with a reason in *error when it cannot be
// read or is not one.
bool ReadSheetTemplate(const std::string& path, SheetTemplate* out, std::string* error);

// One worksheet being written into an ".xlsx" file. The template's cells come
// first; a cell written afterwards replaces the template's.
class SheetWriter {
public:
    SheetWriter();
    ~SheetWriter();
    SheetWriter(const SheetWriter&) = delete;
    SheetWriter& operator=(const SheetWriter&) = delete;

    bool Open(const std::string& xlsxPath, const SheetTemplate& sheet, std::string* error);
    void Text(int row, int column, const std::string& text);
    void Number(int row, int column, double value);
    // Writes the file; false when it could not be written.
    bool Close(std::string* error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// ---- LibreOffice --------------------------------------------------------------

// The LibreOffice program ("soffice"): $ZRN_SOFFICE when set (a missing file there
// means no LibreOffice), else the first of soffice and libreoffice on the PATH;
// empty when there is none.
std::string SpreadsheetProgram();

// Converts an ".xlsx" file into an Excel 97 ".xls" at `xlsPath`, with LibreOffice
// running headless under a profile folder of its own (so that a LibreOffice the
// user has open does not take the conversion). The result is written beside
// `xlsPath` and renamed onto it only when complete. `waiting` is called now and
// then while LibreOffice works. The end of the task ends the conversion within a fraction of
// a second (the reason is then kConversionEnded, nothing is written). LibreOffice and what it
// starts run in a process group of their own, which ends with the conversion and, should the
// program be killed, with the program. False with a reason in *error on failure.
constexpr const char* kConversionEnded = "the conversion was ended with the program";
bool ConvertToXls(const std::string& xlsxPath, const std::string& xlsPath, std::string* error,
                  const std::function<void()>& waiting = {});

// Makes a workbook from the template at `path` unless a file is already there,
// which is then left exactly as it is (it may hold the user's work). The new file
// is written complete under a unique name and put in place only where no file
// is. True when `path` names a file afterwards; false with a reason otherwise.
bool MakeWorkbookIfAbsent(const std::string& path, const SheetTemplate& sheet, std::string* error);

// The user's spreadsheet application, started on a file: $ZRN_SPREADSHEET_APP when
// set (the file is its one argument), else LibreOffice Calc. The program never
// ends it: a signal would lose what the user typed in its workbooks.
class SpreadsheetApplication {
public:
    SpreadsheetApplication();
    ~SpreadsheetApplication();
    bool Launch(const std::string& file, std::string* error);
    // True while the application this object started is still running (a
    // LibreOffice that handed the file to one already open has ended at once).
    bool Running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zrn::sheet
