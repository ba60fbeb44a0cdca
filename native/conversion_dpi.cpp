/*
 * Holds one resolution for each thread and hands out a reference, through which callers both read
 * and set it.
 */
#include "native/conversion_dpi.h"

#include "platform/per_thread.h"

namespace stratify {
namespace {

struct Resolution {
  double dpi = kDefaultDpi;
};

constinit PerThread<Resolution> resolutions;

}  // namespace

double& ConversionDpi() { return resolutions.Get().dpi; }

}  // namespace stratify
