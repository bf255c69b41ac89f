; An installer that only writes down its command line, next to itself.
Target amd64-unicode
OutFile "${OUTPUT}"
RequestExecutionLevel user
SilentInstall silent

Section
    FileOpen $0 "$EXEDIR\writing" w
    FileWriteUTF16LE $0 $CMDLINE
    FileClose $0
    Rename "$EXEDIR\writing" "$EXEDIR\command-line"
SectionEnd
