-- The release that these scripts belong to. Each release replaces this file.
return {version = 2}
