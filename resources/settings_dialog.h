#pragma once

// The ids of the settings dialog and its controls. Macros, as the resource compiler reads them too.

#define IDD_SETTINGS 201

#define IDC_RESOLUTION 201
#define IDC_VISIBLE_OBJECTS 202
#define IDC_WHOLE_PAGE 203
