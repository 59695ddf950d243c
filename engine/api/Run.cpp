#include "engine/api/Run.h"

#include "engine/api/DepthResolution.h"
#include "engine/api/RasterWriter.h"
#include "engine/imgconv.h"
#include "engine/metafile/Metafile.h"
#include "engine/tiff/TiffWriter.h"

namespace imgconv {

imgkit::Status RunConversion(CImgConverter& converter) {
    ResolveDepths(converter);
    if (converter.inputs.empty()) {
        return imgkit::Status::Ok();
    }
    switch (converter.format) {
        case ICF_TIF:
            return RunTiffWriter(converter);
        case ICF_EMF:
            return WriteEmf(converter);
        case ICF_WMF:
            return WriteWmf(converter);
        default:
            return RunRasterWriter(converter);
    }
}

}  // namespace imgconv
