/*
 * IMPLEMENT_APP creates the program's entry point, which starts RavenikFrmApp.
 */
#include "RavenikFrmApp.h"

IMPLEMENT_APP(RavenikFrmApp)
