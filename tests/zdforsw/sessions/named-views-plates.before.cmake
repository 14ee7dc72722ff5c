# Four square plates of 1 mm cells, two facing +X (40 mm at x = 0, 10 mm before it at x = 10) and
# two facing -X (40 mm at x = -20, 10 mm before it at x = -30), all centred on the X axis.
function(plate x side sign)
  math(EXPR cells "${side}")
  math(EXPR half "${side} / 2")
  foreach(i RANGE 0 ${cells})
    if(i EQUAL cells)
      break()
    endif()
    math(EXPR y0 "${i} - ${half}")
    math(EXPR y1 "${y0} + 1")
    foreach(j RANGE 0 ${cells})
      if(j EQUAL cells)
        break()
      endif()
      math(EXPR z0 "${j} - ${half}")
      math(EXPR z1 "${z0} + 1")
      # Counter-clockwise seen from the side the normal points to.
      if(sign GREATER 0)
        string(APPEND facets "facet normal 1 0 0\nouter loop\nvertex ${x} ${y0} ${z0}\nvertex ${x} ${y1} ${z0}\n"
               "vertex ${x} ${y1} ${z1}\nendloop\nendfacet\nfacet normal 1 0 0\nouter loop\nvertex ${x} ${y0} ${z0}\n"
               "vertex ${x} ${y1} ${z1}\nvertex ${x} ${y0} ${z1}\nendloop\nendfacet\n")
      else()
        string(APPEND facets "facet normal -1 0 0\nouter loop\nvertex ${x} ${y0} ${z0}\nvertex ${x} ${y1} ${z1}\n"
               "vertex ${x} ${y1} ${z0}\nendloop\nendfacet\nfacet normal -1 0 0\nouter loop\nvertex ${x} ${y0} ${z0}\n"
               "vertex ${x} ${y0} ${z1}\nvertex ${x} ${y1} ${z1}\nendloop\nendfacet\n")
      endif()
    endforeach()
  endforeach()
  set(facets "${facets}" PARENT_SCOPE)
endfunction()
set(facets "")
plate(0 40 1)
plate(10 10 1)
plate(-20 40 -1)
plate(-30 10 -1)
file(WRITE plates.stl "solid plates\n${facets}endsolid plates\n")
