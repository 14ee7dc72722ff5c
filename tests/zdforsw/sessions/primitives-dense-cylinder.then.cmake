# The 400 MB scan is not kept once the session has passed.
file(REMOVE densercylinder.stl)
