#pragma once
#include "platform/cad/CadDrawing.h"

#include <QStringList>
#include <memory>

namespace cad {

// Opens DWG drawings by converting them to ASCII DXF in a separate process: Node.js runs our
// script dwg2dxf.mjs over LibreDWG compiled to WebAssembly. The process gets an argument list
// (no shell) and a time limit; it succeeded only when it exits with 0 and the DXF it wrote ends
// with EOF. What it prints is kept as log text, never interpreted.
class DwgConverter
{
public:
    // Where the script and the LibreDWG package are; empty means looked up in installedFolder().
    static QString ScriptPath;
    static QString PackageDir;
    static int TimeoutMs;

    // The folder the converter (dwg2dxf.mjs with node_modules/@mlightcad/libredwg-web beside it)
    // is looked for in: dwg beside the library it was loaded from, as installed or as built; empty
    // when that is not known. Never a folder named at build time or found from the working folder:
    // whatever is found there is run when a DWG drawing is opened.
    static QString installedFolder();
    static QString scriptPath();
    static QString packageDir();
    // What keeps DWG drawings from opening (the script, the package or Node.js missing, and where
    // it was looked for); empty when the converter can run.
    static QString problem();
    static bool available();

    // Converts in to out; false with the reason in error.
    static bool convert(const QString &in, const QString &out, QString &error, QString *log = nullptr);
    static std::unique_ptr<CadDrawing> load(const QString &fileName);
};

} // namespace cad
