#include "devices/gpu_sink.h"

GpuSink gpu_sink_software() {
    return GpuSink{
        nullptr,
        gpu_raster_triangle,
        gpu_raster_rect,
        gpu_raster_line,
        [](s32, s32, s32, s32) {},
        [](s32, s32, s32, s32, s32, s32) {},
        [](s32, s32, s32, s32, u16) {},
        [](s32, s32, s32, s32) {},
        [] {},
        [](s32, s32, s32, s32) {},
        [] {},
    };
}

GpuSink gpu_sink = gpu_sink_software();
