# A folder where Export is asked to write a file of the same name.
file(MAKE_DIRECTORY a-folder.stl)
