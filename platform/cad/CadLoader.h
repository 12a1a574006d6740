#pragma once
#include "platform/cad/CadDrawing.h"

#include <memory>

namespace cad {

// Opens a drawing file of any kind the kit reads, chosen by its contents and name: DXF (ASCII
// or binary), DWG through the converter, HPGL/2 plot files, DWFx sheet sets. Classic binary DWF
// is not read. Every failure is a CadLoadError; a failed load leaves nothing behind.
class CadLoader
{
public:
    static std::unique_ptr<CadDrawing> load(const QString &fileName);
};

} // namespace cad
