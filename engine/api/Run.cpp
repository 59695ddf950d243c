#include "api/Run.h"

#include "api/DepthResolution.h"
#include "api/RasterWriter.h"
#include "imgconv.h"
#include "metafile/Metafile.h"
#include "tiff/TiffWriter.h"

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
