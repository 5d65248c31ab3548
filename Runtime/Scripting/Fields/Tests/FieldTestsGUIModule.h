// The GUI module as far as script fields need it, for the field tests and the script-field fuzz target: it
// answers the test image's GUIStyle class, so that GUIStyle fields are read and written.
#pragma once

class IIMGUI;

namespace FieldsTests
{
IIMGUI& GetFieldTestsGUIModule();
} // namespace FieldsTests
