# A backup beside the part under a name the part does not use, as a backup renamed by hand or a save
# killed after a rename leaves it.
file(COPY_FILE ../../data/hvn/document.hvn t_Scan.hvn)
