/*
 * Gives the expected configuration text around one attribute, which goes in unescaped and so has
 * to come complete, as name="value". The CRLF line ends, the tabs and the four spaces before
 * Spread are part of the text.
 */
#pragma once

#include <string>

namespace stratify {

// The configuration that PrepareExport is to answer, with this resolution attribute.
inline std::string ConfigurationWith(const std::string& attribute) {
  return "<KTFilterConfig>\r\n"
         "\t<Options thumbnail=\"true\" fastpng=\"true\" thumbtype=\"jpeg\"/>\r\n"
         "\t<Rasterise " +
         attribute +
         " alpha=\"true\" commontrans=\"stained,bleach\"/>\r\n"
         "\t<Objects>\r\n"
         "\t    <Spread selected=\"false\" as=\"remove\"/>\r\n"
         "\t\t<Layer as=\"bitmap\">\r\n"
         "\t\t\t<Layer onlycontent=\"plaintext\" as=\"native\"/>\r\n"
         "\t\t</Layer>\r\n"
         "\t\t<Text as=\"bitmapnative\"/>\r\n"
         "\t</Objects>\r\n"
         "</KTFilterConfig>\r\n";
}

}  // namespace stratify
