/*
 * Dispatches a converter to the writer of its format; codes without a case go to the raster
 * writer, which rejects those it does not know.
 */
#include "engine/api/Run.h"

#include "engine/api/DepthResolution.h"
#include "engine/api/RasterWriter.h"
#include "engine/imgconv.h"
#include "engine/metafile/Metafile.h"
#include "engine/tiff/TiffWriter.h"

namespace engine::api {

kit::Status RunConversion(CImgConverter& converter) {
    // Runs before the check for inputs, so depths are resolved even when nothing is converted.
    ResolveDepths(converter);
    if (converter.inputs.empty()) {
        return kit::Status::Ok();
    }
    switch (converter.format) {
        case ICF_TIF:
            return tiff::RunTiffWriter(converter);
        case ICF_EMF:
            return metafile::WriteEmf(converter);
        case ICF_WMF:
            return metafile::WriteWmf(converter);
        default:
            return RunRasterWriter(converter);
    }
}

}  // namespace engine::api
