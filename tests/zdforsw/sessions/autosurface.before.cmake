# The module runs the quad remesher from its own folder: a copy of the module with the build's fake
# remesher beside it, in autosurface-addin/, which the session registers.
file(COPY ../../../build/zdforsw/libzdforsw.so ../../../build/tests/autofreeform/remeshers/xremesh.exe
     DESTINATION autosurface-addin)
