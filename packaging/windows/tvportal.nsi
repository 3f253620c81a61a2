; The Windows installer of the network TV portal, built by makensis (NSIS 3) in the Windows build
; (packaging/windows/CMakeLists.txt, target windows_installer) as tvportal-setup-<version>.exe.
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=X.Y.Z -DLISTS=DIR -DICON=FILE.ico -DOUTFILE=SETUP.exe tvportal.nsi
;
; What it installs, into $LOCALAPPDATA\Programs\tvportal for the user who runs it (no administrator
; rights needed), or with /ALLUSERS into $PROGRAMFILES64\tvportal for everyone (administrators
; only); /D=FOLDER (last on the command line) chooses another folder, /S installs silently. An
; install for everyone goes inside Program Files only: a folder elsewhere (C:\tvportal) would
; inherit "Authenticated Users: Modify", and the elevated installer and uninstaller run what lies
; in it; such a folder is refused (a silent run ends with 5, access denied):
;   - the files packaging/windows/stage.py lays out, listed in LISTS\files.nsh: tvportal.exe with
;     its assets folder beside it, tvdir.exe, WebView2Loader.dll when the build has one, tvdir's
;     manual page and the directory maintainers' guide as text, each in English and Chinese, and
;     the sample directory page (docs\), the licences (licenses\);
;   - uninstall.exe, and the entry among the installed programs that runs it
;     (HKCU or HKLM Software\Microsoft\Windows\CurrentVersion\Uninstall\tvportal);
;   - a Start-menu entry "网络电视 Network TV portal" with the program's icon;
;   - FEATURE_BROWSER_EMULATION: tvportal.exe = 11001 under the same root (HKCU or HKLM), so that
;     the WebBrowser control, the portal's browser when WebView2 is absent, renders pages in its
;     engine's best document mode rather than the old default one.
;
; The uninstaller removes exactly what the installer made: the listed files (LISTS\unfiles.nsh),
; then each folder only when it is empty, the folders above the install folder that the installer
; had to make, the Start-menu entry, the Uninstall key (and the list's key above it when the
; installer made it and it is empty), and the emulation setting (put back as it
; was when the installer found another value there; the registry keys above it removed when the
; installer made them and they are empty). What the installer found in place stays.
;
; Neither changes anything while the installed tvportal.exe runs (a silent run ends with 32).
; The finish page's "Run" starts the portal as the logged-on user, through Explorer, also after an
; install for everyone, whose installer runs as administrator.

Unicode true
Target amd64-unicode
ManifestDPIAware true
ManifestSupportedOS all
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION | LISTS | ICON | OUTFILE
    !error "define VERSION, LISTS, ICON and OUTFILE (packaging/windows/CMakeLists.txt does)"
!endif

!define APP_KEY "tvportal"
!define DISPLAY_NAME "网络电视 Network TV portal"
!define PUBLISHER "Network TV portal developers"
!define UNINSTALL_LIST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_LIST_KEY}\${APP_KEY}"
; The browser-emulation value's key, and the keys above it that a fresh profile may lack.
!define IE_KEY "Software\Microsoft\Internet Explorer"
!define IE_MAIN_KEY "${IE_KEY}\Main"
!define FEATURE_CONTROL_KEY "${IE_MAIN_KEY}\FeatureControl"
!define EMULATION_KEY "${FEATURE_CONTROL_KEY}\FEATURE_BROWSER_EMULATION"
!define EMULATION_VALUE "tvportal.exe"
!define EMULATION_MODE 11001 ; the engine's best document mode, whatever the page declares
!define SHORTCUT "$SMPROGRAMS\${DISPLAY_NAME}.lnk"
!define ERROR_ELEVATION_REQUIRED 740
!define ERROR_CANCELLED 1223
!define ERROR_SHARING_VIOLATION 32
!define ERROR_ACCESS_DENIED 5

Name "${DISPLAY_NAME}"
OutFile "${OUTFILE}"
BrandingText "${DISPLAY_NAME} ${VERSION}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN ""
!define MUI_FINISHPAGE_RUN_FUNCTION RunPortal
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString NeedsAdministrator ${LANG_ENGLISH} \
    "Installing or removing ${DISPLAY_NAME} for all users needs administrator rights.$\r$\n$\r$\nStart again as administrator?"
LangString NeedsAdministrator ${LANG_SIMPCHINESE} \
    "为所有用户安装或卸载${DISPLAY_NAME}需要管理员权限。$\r$\n$\r$\n以管理员身份重新启动吗？"
LangString PortalRunning ${LANG_ENGLISH} "${DISPLAY_NAME} is running. Close it, then retry."
LangString PortalRunning ${LANG_SIMPCHINESE} "${DISPLAY_NAME}正在运行。请先关闭它，然后重试。"
LangString OutsideProgramFiles ${LANG_ENGLISH} \
    "An installation for all users goes into a folder inside $PROGRAMFILES64, which only administrators can change. Choose such a folder."
LangString OutsideProgramFiles ${LANG_SIMPCHINESE} \
    "为所有用户安装时，须安装在只有管理员可以修改的 $PROGRAMFILES64 中的文件夹里。请选择这样的文件夹。"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${DISPLAY_NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${DISPLAY_NAME} installer"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "MIT licence"

Var AllUsers ; 1 when installing or removing the install for all users

; Quits unless the process may write for all users. A silent run ends with 740 (elevation
; required); otherwise the user may start PROGRAM again elevated (the uninstaller runs from a
; copy in the temporary folder: it is the installed uninstall.exe that starts again).
!macro DEFINE_REQUIRE_ADMINISTRATOR PREFIX PROGRAM ARGUMENTS
    Function ${PREFIX}RequireAdministrator
        UserInfo::GetAccountType
        Pop $0
        ${If} $0 == "Admin"
            Return
        ${EndIf}
        ${If} ${Silent}
            SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
            Quit
        ${EndIf}
        MessageBox MB_OKCANCEL|MB_ICONINFORMATION "$(NeedsAdministrator)" IDOK elevate
        SetErrorLevel ${ERROR_CANCELLED}
        Quit
    elevate:
        ExecShell "runas" "${PROGRAM}" "${ARGUMENTS}"
        Quit
    FunctionEnd
!macroend
!insertmacro DEFINE_REQUIRE_ADMINISTRATOR "" "$EXEPATH" "/ALLUSERS"
!insertmacro DEFINE_REQUIRE_ADMINISTRATOR "un." "$INSTDIR\uninstall.exe" ""

; Quits while the installed portal runs: Windows keeps a running program's file, so replacing or
; removing it would fail half-way. A silent run ends with 32 (sharing violation).
!macro DEFINE_REQUIRE_PORTAL_CLOSED PREFIX
    Function ${PREFIX}RequirePortalClosed
        ${IfNot} ${FileExists} "$INSTDIR\tvportal.exe"
            Return
        ${EndIf}
    retry:
        ClearErrors
        FileOpen $0 "$INSTDIR\tvportal.exe" a ; opening it for writing fails while it runs
        ${IfNot} ${Errors}
            FileClose $0
            Return
        ${EndIf}
        ${If} ${Silent}
            SetErrorLevel ${ERROR_SHARING_VIOLATION}
            Quit
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(PortalRunning)" IDRETRY retry
        SetErrorLevel ${ERROR_CANCELLED}
        Quit
    FunctionEnd
!macroend
!insertmacro DEFINE_REQUIRE_PORTAL_CLOSED ""
!insertmacro DEFINE_REQUIRE_PORTAL_CLOSED "un."

; $0 is 1 when $INSTDIR lies inside Program Files, whose permissions let only administrators
; change what is in it; else 0 (uses $1 to $4).
!macro INSIDE_FOLDER FOLDER
    StrLen $2 "${FOLDER}\"
    StrCpy $3 $1 $2
    ${If} $3 == "${FOLDER}\" ; compared without regard to case, as Windows names files
        StrCpy $0 1
    ${EndIf}
!macroend
Function InsideProgramFiles
    StrCpy $0 0
    StrCpy $1 $INSTDIR
    ; A path through "." or ".." (C:\Program Files\..\tvportal) is not taken to be inside: the
    ; folder does not exist yet, so it cannot be resolved first.
    StrLen $2 $1
    StrCpy $3 0
    ${DoWhile} $3 < $2
        StrCpy $4 $1 2 $3
        ${If} $4 == "\."
        ${OrIf} $4 == "/."
            Return
        ${EndIf}
        IntOp $3 $3 + 1
    ${Loop}
    !insertmacro INSIDE_FOLDER "$PROGRAMFILES64"
    !insertmacro INSIDE_FOLDER "$PROGRAMFILES"
FunctionEnd

; The directory page: Next stays disabled for an install for everyone outside Program Files.
Function .onVerifyInstDir
    ${If} $AllUsers = 1
        Call InsideProgramFiles
        ${If} $0 = 0
            Abort
        ${EndIf}
    ${EndIf}
FunctionEnd

; Quits, for an install for everyone, unless its folder lies inside Program Files.
Function RequireProgramFiles
    ${If} $AllUsers <> 1
        Return
    ${EndIf}
    Call InsideProgramFiles
    ${If} $0 = 1
        Return
    ${EndIf}
    ${IfNot} ${Silent}
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(OutsideProgramFiles)"
    ${EndIf}
    SetErrorLevel ${ERROR_ACCESS_DENIED}
    Quit
FunctionEnd

; The finish page's "Run". The installer of an install for everyone runs as administrator: the
; portal is started by Explorer instead, which runs it as the logged-on user.
Function RunPortal
    ${If} $AllUsers = 1
        Exec '"$WINDIR\explorer.exe" "$INSTDIR\tvportal.exe"'
    ${Else}
        Exec '"$INSTDIR\tvportal.exe"'
    ${EndIf}
FunctionEnd

Function .onInit
    SetRegView 64 ; the program is 64-bit: its settings and its entry are in the registry's 64-bit view
    StrCpy $AllUsers 0
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/ALLUSERS" $1
    ${IfNot} ${Errors}
        StrCpy $AllUsers 1
        Call RequireAdministrator
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
    ; /D= has set $INSTDIR already; else the folder of the install this one replaces, else the default.
    ${If} $INSTDIR == ""
        ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${EndIf}
    ${If} $INSTDIR == ""
    ${AndIf} $AllUsers = 1
        StrCpy $INSTDIR "$PROGRAMFILES64\${APP_KEY}"
    ${ElseIf} $INSTDIR == ""
        StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${APP_KEY}"
    ${EndIf}
FunctionEnd

; Adds 1 to $0 when KEY does not exist under SHCTX (uses $1): the keys an install had to make.
!macro COUNT_MISSING_KEY KEY
    ClearErrors
    EnumRegKey $1 SHCTX "${KEY}" 0
    ${If} ${Errors}
        IntOp $0 $0 + 1
    ${EndIf}
!macroend

Function WriteBrowserEmulation
    StrCpy $0 0
    !insertmacro COUNT_MISSING_KEY "${EMULATION_KEY}"
    !insertmacro COUNT_MISSING_KEY "${FEATURE_CONTROL_KEY}"
    !insertmacro COUNT_MISSING_KEY "${IE_MAIN_KEY}"
    !insertmacro COUNT_MISSING_KEY "${IE_KEY}"
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "BrowserEmulationKeysMade" $0
    ClearErrors
    ReadRegDWORD $1 SHCTX "${EMULATION_KEY}" "${EMULATION_VALUE}"
    ${If} ${Errors}
        WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "BrowserEmulationWritten" 1
    ${ElseIf} $1 <> ${EMULATION_MODE}
        WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "BrowserEmulationBefore" $1
    ${EndIf}
    WriteRegDWORD SHCTX "${EMULATION_KEY}" "${EMULATION_VALUE}" ${EMULATION_MODE}
FunctionEnd

Section "Install"
    Call RequireProgramFiles
    Call RequirePortalClosed
    ; A former install in this folder goes first, through its own uninstaller, so that files a
    ; former version had and this one has not do not stay behind. The folders above the install
    ; folder that it had made are still this install's to remove.
    StrCpy $5 0
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
    ${AndIf} ${FileExists} "$INSTDIR\uninstall.exe"
        ReadRegDWORD $5 SHCTX "${UNINSTALL_KEY}" "ParentFoldersMade"
        ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    ${EndIf}

    ; The folders above the install folder that do not exist yet: the uninstaller removes them
    ; again when they are empty.
    StrCpy $4 0
    StrCpy $2 $INSTDIR
    ${Do}
        ${GetParent} $2 $2
        ${If} $2 == ""
        ${OrIf} ${FileExists} "$2\*.*"
            ${Break}
        ${EndIf}
        IntOp $4 $4 + 1
    ${Loop}
    ${If} $5 > $4
        StrCpy $4 $5
    ${EndIf}

    !include "${LISTS}\files.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    SetOutPath "$INSTDIR" ; the shortcut's working folder
    CreateShortcut "${SHORTCUT}" "$INSTDIR\tvportal.exe" "" "$INSTDIR\tvportal.exe" 0 SW_SHOWNORMAL "" \
        "${DISPLAY_NAME}"

    ; A fresh profile may have no list of installed programs yet: the uninstaller removes the
    ; list's key again, when empty, if this made it.
    StrCpy $0 0
    !insertmacro COUNT_MISSING_KEY "${UNINSTALL_LIST_KEY}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${DISPLAY_NAME}"
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "UninstallListMade" $0
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tvportal.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "ParentFoldersMade" $4
    Call WriteBrowserEmulation
SectionEnd

Var OwnsEntry ; 1 when the Uninstall entry of this root describes the folder being removed

Function un.onInit
    SetRegView 64
    ; $INSTDIR is the uninstaller's folder: the install is for all users when HKLM's entry names it.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        StrCpy $AllUsers 1
        Call un.RequireAdministrator
        SetShellVarContext all
    ${Else}
        StrCpy $AllUsers 0
        SetShellVarContext current
    ${EndIf}
    StrCpy $OwnsEntry 0
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        StrCpy $OwnsEntry 1
    ${EndIf}
    Call un.RequirePortalClosed
FunctionEnd

Function un.RemoveBrowserEmulation
    ClearErrors
    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "BrowserEmulationBefore"
    ${IfNot} ${Errors}
        WriteRegDWORD SHCTX "${EMULATION_KEY}" "${EMULATION_VALUE}" $0
    ${Else}
        ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "BrowserEmulationWritten"
        ReadRegDWORD $1 SHCTX "${EMULATION_KEY}" "${EMULATION_VALUE}"
        ${If} $0 = 1
        ${AndIf} $1 = ${EMULATION_MODE}
            DeleteRegValue SHCTX "${EMULATION_KEY}" "${EMULATION_VALUE}"
        ${EndIf}
    ${EndIf}
    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "BrowserEmulationKeysMade"
    ${If} $0 >= 1
        DeleteRegKey /ifempty SHCTX "${EMULATION_KEY}"
    ${EndIf}
    ${If} $0 >= 2
        DeleteRegKey /ifempty SHCTX "${FEATURE_CONTROL_KEY}"
    ${EndIf}
    ${If} $0 >= 3
        DeleteRegKey /ifempty SHCTX "${IE_MAIN_KEY}"
    ${EndIf}
    ${If} $0 >= 4
        DeleteRegKey /ifempty SHCTX "${IE_KEY}"
    ${EndIf}
FunctionEnd

Section "Uninstall"
    !include "${LISTS}\unfiles.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ${If} $OwnsEntry = 1
        ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "ParentFoldersMade"
        StrCpy $2 $INSTDIR
        ${For} $1 1 $0
            ${GetParent} $2 $2
            RMDir $2
        ${Next}
        Delete "${SHORTCUT}"
        Call un.RemoveBrowserEmulation
        ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "UninstallListMade"
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
        ${If} $0 = 1
            DeleteRegKey /ifempty SHCTX "${UNINSTALL_LIST_KEY}"
        ${EndIf}
    ${EndIf}
SectionEnd
