# A save killed while it wrote the scan's backup left its temporary beside the part (process
# 3999999 runs nowhere).
file(WRITE t_tetra.hvn.tmp-3999999-0 "part of a killed save")
