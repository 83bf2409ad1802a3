<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>trimconv::AdjustmentPanel</name>
    <message>
        <source>調整</source>
        <translation>Adjust</translation>
    </message>
    <message>
        <source>トーン</source>
        <translation>Tone</translation>
    </message>
    <message>
        <source>赤</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>明るさ</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>ディザ</source>
        <translation>Dither</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>組織的ディザ</source>
        <translation>Ordered</translation>
    </message>
    <message>
        <source>誤差拡散</source>
        <translation>Error diffusion</translation>
    </message>
    <message>
        <source>反転</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>透明部分</source>
        <translation>Transparent parts</translation>
    </message>
    <message>
        <source>白</source>
        <translation>White</translation>
    </message>
    <message>
        <source>黒</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>標準に戻す</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>チェックすると、ここの値で画像を整えてから変換します</source>
        <translation>When checked, the image is prepared with these values before it is converted</translation>
    </message>
    <message>
        <source>点の濃さを赤の値だけで決めます</source>
        <translation>A dot&apos;s darkness comes from its red value alone</translation>
    </message>
    <message>
        <source>点の濃さを色の明るさで決めます</source>
        <translation>A dot&apos;s darkness comes from the brightness of its colour</translation>
    </message>
    <message>
        <source>どの点もいちばん近い濃さにします</source>
        <translation>Every dot takes the nearest level</translation>
    </message>
    <message>
        <source>中間の濃さを決まった点の模様で表します</source>
        <translation>Levels in between are shown as a fixed pattern of dots</translation>
    </message>
    <message>
        <source>丸めた誤差を右と下の点に広げます（Floyd–Steinberg）</source>
        <translation>Spreads the rounding error to the dots right and below (Floyd–Steinberg)</translation>
    </message>
    <message>
        <source>誤差の一部だけを近くの点に広げ、明暗をはっきりさせます</source>
        <translation>Spreads part of the error to nearby dots, keeping contrast crisp</translation>
    </message>
    <message>
        <source>白と黒を入れ替えます</source>
        <translation>Swaps white and black</translation>
    </message>
    <message>
        <source>画像の透明な所を白として変換します</source>
        <translation>Converts the image&apos;s transparent parts as white</translation>
    </message>
    <message>
        <source>画像の透明な所を黒として変換します</source>
        <translation>Converts the image&apos;s transparent parts as black</translation>
    </message>
    <message>
        <source>調整の値をすべて標準に戻します</source>
        <translation>Puts every adjustment back to its default</translation>
    </message>
</context>
<context>
    <name>trimconv::BoxDialog</name>
    <message>
        <source>W と H は 1 以上にしてください</source>
        <translation>W and H must be 1 or more</translation>
    </message>
    <message>
        <source>X、Y、X+W、Y+H は -32768 から 32767 までにしてください</source>
        <translation>X, Y, X+W and Y+H must lie between -32768 and 32767</translation>
    </message>
    <message>
        <source>範囲が大きすぎます：%1 × %2 ピクセル（最大 %3 × %3 ピクセル分）</source>
        <translation>The box is too large: %1 × %2 pixels (at most %3 × %3 pixels’ worth)</translation>
    </message>
    <message>
        <source>範囲を指定</source>
        <translation>Set Box</translation>
    </message>
    <message>
        <source>画像: %1 × %2 ピクセル</source>
        <translation>Image: %1 × %2 pixels</translation>
    </message>
    <message>
        <source>X（左端）:</source>
        <translation>X (left):</translation>
    </message>
    <message>
        <source>Y（上端）:</source>
        <translation>Y (top):</translation>
    </message>
    <message>
        <source>W（幅）:</source>
        <translation>W (width):</translation>
    </message>
    <message>
        <source>H（高さ）:</source>
        <translation>H (height):</translation>
    </message>
    <message>
        <source>範囲の左端の列（画像のピクセル、画像の外でも）</source>
        <translation>The box&apos;s left column (image pixels; may lie outside the image)</translation>
    </message>
    <message>
        <source>範囲の上端の行（画像のピクセル、画像の外でも）</source>
        <translation>The box&apos;s top row (image pixels; may lie outside the image)</translation>
    </message>
    <message>
        <source>範囲の幅（ピクセル）</source>
        <translation>The box&apos;s width in pixels</translation>
    </message>
    <message>
        <source>範囲の高さ（ピクセル）</source>
        <translation>The box&apos;s height in pixels</translation>
    </message>
    <message>
        <source>この範囲を選びます（Enter）</source>
        <translation>Selects this box (Enter)</translation>
    </message>
    <message>
        <source>範囲を変えずに閉じます（Esc）</source>
        <translation>Closes without changing the box (Esc)</translation>
    </message>
</context>
<context>
    <name>trimconv::DataMessages</name>
    <message>
        <source>幅</source>
        <translation>width</translation>
    </message>
    <message>
        <source>高さ</source>
        <translation>height</translation>
    </message>
    <message>
        <source>見出しの %1×%2 のセルには %3 個（MMP）か %4 個（TCP）の値が入ります</source>
        <translation>the header&apos;s %1×%2 cells hold %3 values (MMP) or %4 (TCP)</translation>
    </message>
    <message>
        <source>データのブロックがありません。</source>
        <translation>There is no data block.</translation>
    </message>
    <message>
        <source>ラベルより前にデータの行があります。</source>
        <translation>A data line comes before any label.</translation>
    </message>
    <message>
        <source>%1 を読めません（ラベルの行 &quot;Name:&quot; か &quot;external&quot; の行のはずです）。</source>
        <translation>Cannot read %1 (expected a label line &quot;Name:&quot; or an &quot;external&quot; line).</translation>
    </message>
    <message>
        <source>カンマの間に値がありません。</source>
        <translation>A value is missing between commas.</translation>
    </message>
    <message>
        <source>値 %1 を読めません（%2～%3 のはずです）。</source>
        <translation>Cannot read the value %1 (expected %2 to %3).</translation>
    </message>
    <message>
        <source>値 %1 が範囲（0～255）を超えています。</source>
        <translation>The value %1 is out of range (0 to 255).</translation>
    </message>
    <message>
        <source>%3 のブロックの中に %1 の &quot;%2&quot; の行があります。</source>
        <translation>The block %3 holds a &quot;%2&quot; line of %1.</translation>
    </message>
    <message>
        <source>ラベルの後、大きさの行の前でテキストが終わっています。</source>
        <translation>The text ends after the label, before the size line.</translation>
    </message>
    <message>
        <source>ラベルの後には大きさの行 %1 が要ります。</source>
        <translation>A size line %1 must follow the label.</translation>
    </message>
    <message>
        <source>大きさの行の値が 2 個でなく %1 個です。</source>
        <translation>The size line has %1 values instead of 2.</translation>
    </message>
    <message>
        <source>見出し %1 を読めません（%2 の形のはずです）。</source>
        <translation>Cannot read the header %1 (expected the form %2).</translation>
    </message>
    <message>
        <source>見出しの途中でテキストが終わっています。</source>
        <translation>The text ends inside the header.</translation>
    </message>
    <message>
        <source>%1の行 %2 が要ります。</source>
        <translation>A %1 line %2 is needed.</translation>
    </message>
    <message>
        <source>%1 %2 を読めません（10 進の数のはずです）。</source>
        <translation>Cannot read the %1 %2 (expected a decimal number).</translation>
    </message>
    <message>
        <source>%1 %2 が大きすぎます。</source>
        <translation>The %1 %2 is too large.</translation>
    </message>
    <message>
        <source>%1が 0 です。</source>
        <translation>The %1 is 0.</translation>
    </message>
    <message>
        <source>ラベルの行 %1 が要ります。</source>
        <translation>A label line %1 is needed.</translation>
    </message>
    <message>
        <source>値が足りません：ブロックは %1 個で終わっていますが、%2。</source>
        <translation>Too few values: the block ends after %1, but %2.</translation>
    </message>
    <message>
        <source>値が多すぎます：%1。</source>
        <translation>Too many values: %1.</translation>
    </message>
    <message>
        <source>ブロックには %1 個の値がありますが、%2。幅か高さが 256 セルを超える枠では、この見出しの大きさが一回りしてしまいます。</source>
        <translation>The block has %1 values, but %2. For a box more than 256 cells wide or high, the size in this header wraps around.</translation>
    </message>
    <message>
        <source>ラベル %1 のブロックがありません（あるのは %2）。</source>
        <translation>There is no block labelled %1 (there are %2).</translation>
    </message>
    <message>
        <source>ラベル %1 のブロックがありません（あるのは %2 ほか %3 個）。</source>
        <translation>There is no block labelled %1 (there are %2 and %3 more).</translation>
    </message>
    <message>
        <source>%1 行目：%2</source>
        <translation>Line %1: %2</translation>
    </message>
</context>
<context>
    <name>trimconv::DataOpening</name>
    <message>
        <source>データを開けませんでした：
%1

理由：%2</source>
        <translation>Could not open the data:
%1

Reason: %2</translation>
    </message>
    <message>
        <source>データを読めませんでした：
%1

%2</source>
        <translation>Could not read the data:
%1

%2</translation>
    </message>
    <message>
        <source>%1（%2 行目）</source>
        <translation>%1 (line %2)</translation>
    </message>
    <message>
        <source>データの絵が大きすぎて開けませんでした：
%1</source>
        <translation>The data&apos;s picture is too large to open:
%1</translation>
    </message>
    <message>
        <source>%1（アニメーション、コマ %2 個、%3 × %4）</source>
        <translation>%1 (animation, %2 frames, %3 × %4)</translation>
    </message>
    <message>
        <source>このデータのマスクは「不透明を 1」で書かれています（「透明を 1」で読むと隠れる描いたセル：%1 個）。マスクを「不透明を 1」にしました。</source>
        <translation>This data&apos;s mask was written as &quot;Opaque as 1&quot; (read as &quot;Transparent as 1&quot;, drawn cells hidden: %1). Mask is now set to &quot;Opaque as 1&quot;.</translation>
    </message>
    <message>
        <source>このデータのマスクは「透明を 1」で書かれています（「不透明を 1」で読むと隠れる描いたセル：%1 個）。マスクを「透明を 1」にしました。</source>
        <translation>This data&apos;s mask was written as &quot;Transparent as 1&quot; (read as &quot;Opaque as 1&quot;, drawn cells hidden: %1). Mask is now set to &quot;Transparent as 1&quot;.</translation>
    </message>
    <message>
        <source>このデータのマスクはどちらで読んでも描いたセルが隠れます（「不透明を 1」で %1 個、「透明を 1」で %2 個）。</source>
        <translation>This data&apos;s mask hides drawn cells whichever way it is read (%1 as &quot;Opaque as 1&quot;, %2 as &quot;Transparent as 1&quot;). </translation>
    </message>
    <message>
        <source>「不透明を 1」で読みました。</source>
        <translation>It was read as &quot;Opaque as 1&quot;.</translation>
    </message>
    <message>
        <source>「透明を 1」で読みました。</source>
        <translation>It was read as &quot;Transparent as 1&quot;.</translation>
    </message>
</context>
<context>
    <name>trimconv::FontDialog</name>
    <message>
        <source>フォントを開く</source>
        <translation>Open Font</translation>
    </message>
    <message>
        <source>フォント (*.ttf *.otf *.ttc *.bdf *.pcf *.pcf.gz *.bdf.gz);;すべて (*)</source>
        <translation>Fonts (*.ttf *.otf *.ttc *.bdf *.pcf *.pcf.gz *.bdf.gz);;All files (*)</translation>
    </message>
    <message>
        <source>文字のテキストファイル</source>
        <translation>Text of Characters</translation>
    </message>
    <message>
        <source>テキスト (*.txt);;すべて (*)</source>
        <translation>Text (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>参照…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source> ピクセル</source>
        <translation> pixels</translation>
    </message>
    <message>
        <source>固定（いちばん広いグリフの幅）</source>
        <translation>Fixed (the widest glyph&apos;s width)</translation>
    </message>
    <message>
        <source>プロポーショナル（グリフごとの幅）</source>
        <translation>Proportional (each glyph&apos;s own width)</translation>
    </message>
    <message>
        <source>開かない</source>
        <translation>Do not open</translation>
    </message>
    <message>
        <source>白いセルにする</source>
        <translation>Make white cells</translation>
    </message>
    <message>
        <source>フォント:</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>大きさ:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>文字（番号と範囲）:</source>
        <translation>Characters (codes and ranges):</translation>
    </message>
    <message>
        <source>文字のテキストファイル:</source>
        <translation>Text file of characters:</translation>
    </message>
    <message>
        <source>入力した文字:</source>
        <translation>Characters typed:</translation>
    </message>
    <message>
        <source>セルの幅:</source>
        <translation>Cell width:</translation>
    </message>
    <message>
        <source>コード表:</source>
        <translation>Code table:</translation>
    </message>
    <message>
        <source>フォントにない文字:</source>
        <translation>Characters the font lacks:</translation>
    </message>
    <message>
        <source>グリフを変換するフォントのファイル（TrueType、OpenType、BDF、PCF）</source>
        <translation>The font file whose glyphs are converted (TrueType, OpenType, BDF, PCF)</translation>
    </message>
    <message>
        <source>フォントのファイルを選びます</source>
        <translation>Chooses the font file</translation>
    </message>
    <message>
        <source>フォントの名前と形、または開けない理由</source>
        <translation>The font&apos;s family and style, or why it does not open</translation>
    </message>
    <message>
        <source>ビットマップフォントにある大きさ（ピクセル）</source>
        <translation>The sizes the bitmap font has (pixels)</translation>
    </message>
    <message>
        <source>アウトラインフォントを描く大きさ（ピクセル）</source>
        <translation>The size the outline font is drawn at (pixels)</translation>
    </message>
    <message>
        <source>変換する文字の番号と範囲をカンマで区切って書きます（65、0x41、U+3042、32-126、U+3040-U+309F）</source>
        <translation>The code points and ranges of the characters to convert, separated by commas (65, 0x41, U+3042, 32-126, U+3040-U+309F)</translation>
    </message>
    <message>
        <source>このテキストファイル（UTF-8）にあるすべての文字も変換します</source>
        <translation>Converts every character of this text file (UTF-8) too</translation>
    </message>
    <message>
        <source>文字のテキストファイルを選びます</source>
        <translation>Chooses the text file of characters</translation>
    </message>
    <message>
        <source>ここに入力した文字も変換します</source>
        <translation>Converts the characters typed here too</translation>
    </message>
    <message>
        <source>セルをすべて同じ幅にするか、グリフごとの幅にして幅の表（名前_widths）も書くか</source>
        <translation>Every cell as wide as the widest glyph, or each glyph&apos;s own width with a table of widths (NAME_widths)</translation>
    </message>
    <message>
        <source>コードの表（名前_codes）に書く各グリフの文字コード</source>
        <translation>The character code of each glyph in the code table (NAME_codes)</translation>
    </message>
    <message>
        <source>フォントにない文字を選んだとき、開かないか、白いセルにするか</source>
        <translation>When the font lacks a character chosen: do not open, or make a white cell</translation>
    </message>
    <message>
        <source>変換する文字の数、または開けない理由</source>
        <translation>How many characters are converted, or why the font does not open</translation>
    </message>
    <message>
        <source>フォントのグリフをコマとして画面に並べます（Enter）</source>
        <translation>Lays the font&apos;s glyphs out in the view as frames (Enter)</translation>
    </message>
    <message>
        <source>開かずに閉じます（Esc）</source>
        <translation>Closes without opening (Esc)</translation>
    </message>
    <message>
        <source>フォントのファイルを選んでください</source>
        <translation>Choose a font file</translation>
    </message>
    <message>
        <source>ファイルがありません</source>
        <translation>No such file</translation>
    </message>
    <message>
        <source>%1 %2（アウトライン）</source>
        <translation>%1 %2 (outline)</translation>
    </message>
    <message>
        <source>%1 %2（ビットマップ）</source>
        <translation>%1 %2 (bitmap)</translation>
    </message>
    <message>
        <source>%1 ピクセル</source>
        <translation>%1 pixels</translation>
    </message>
    <message numerus="yes">
        <source>文字 %n 個</source>
        <translation>
            <numerusform>%n character</numerusform>
            <numerusform>%n characters</numerusform>
        </translation>
    </message>
    <message>
        <source>（ファイルで選ぶ）</source>
        <translation>(choose by file)</translation>
    </message>
    <message>
        <source>インストールされたフォント:</source>
        <translation>Installed font:</translation>
    </message>
    <message>
        <source>この機械にあるフォントを名前と形で選びます</source>
        <translation>Chooses a font installed on this machine by family and style</translation>
    </message>
</context>
<context>
    <name>trimconv::FontMessages</name>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>フォントではありません（開けるのは TrueType、OpenType、BDF、PCF です）</source>
        <translation>Not a font (TrueType, OpenType, BDF and PCF open)</translation>
    </message>
    <message>
        <source>フォントが壊れているか、途中で切れています（FreeType のエラー %1）</source>
        <translation>The font is damaged or cut short (FreeType error %1)</translation>
    </message>
    <message>
        <source>フォントに %1 MiB より多くのメモリが要ります</source>
        <translation>The font needs more than %1 MiB of memory</translation>
    </message>
    <message>
        <source>フォントの文字が Unicode でも JIS X 0208 / 0201 でもありません（フォントの言う文字集合：%1）</source>
        <translation>The font&apos;s characters are neither Unicode nor JIS X 0208 / 0201 (the font says &apos;%1&apos;)</translation>
    </message>
    <message>
        <source>アウトラインフォントです。大きさ（ピクセル）を選んでください</source>
        <translation>An outline font: choose a size (pixels)</translation>
    </message>
    <message>
        <source>大きさがいくつかあるフォントです。大きさを選んでください：%1</source>
        <translation>The font has several sizes; choose one: %1</translation>
    </message>
    <message>
        <source>フォントに %1 ピクセルの大きさはありません</source>
        <translation>The font has no %1-pixel size</translation>
    </message>
    <message>
        <source>フォントに %1 ピクセルの大きさはありません。あるのは %2 です</source>
        <translation>The font has no %1-pixel size; it has %2</translation>
    </message>
    <message>
        <source>%1 のグリフを描けません（FreeType のエラー %2）</source>
        <translation>The glyph of %1 does not render (FreeType error %2)</translation>
    </message>
    <message>
        <source>%1 のグリフが %2 ピクセルより大きいです</source>
        <translation>The glyph of %1 is larger than %2 pixels</translation>
    </message>
    <message>
        <source>カンマの間に文字がありません</source>
        <translation>An empty item between commas</translation>
    </message>
    <message>
        <source>「%1」を読めません（65、0x41、U+3042、32-126 のように書いてください）</source>
        <translation>Cannot read &apos;%1&apos; (write code points and ranges such as 65, 0x41, U+3042, 32-126)</translation>
    </message>
    <message>
        <source>範囲「%1」は終わりが始まりより前です</source>
        <translation>The range &apos;%1&apos; ends before it starts</translation>
    </message>
    <message>
        <source>「%1」は文字ではありません（サロゲートか、U+10FFFF より後）</source>
        <translation>&apos;%1&apos; is not a character (a surrogate, or past U+10FFFF)</translation>
    </message>
    <message>
        <source>U+FFFF より後の文字は 2 バイトのコードになりません：%1</source>
        <translation>Characters above U+FFFF have no two-byte code: %1</translation>
    </message>
    <message>
        <source>%1 バイト目から先が UTF-8 のテキストではありません</source>
        <translation>Not UTF-8 text from byte %1</translation>
    </message>
    <message>
        <source>%1 ほか %2 文字</source>
        <translation>%1 and %2 more</translation>
    </message>
    <message>
        <source>フォントのファイルを読めません（%1）</source>
        <translation>The font file does not read (%1)</translation>
    </message>
    <message>
        <source>文字のテキストファイルを読めません（%1）</source>
        <translation>The text file of characters does not read (%1)</translation>
    </message>
    <message>
        <source>文字：%1</source>
        <translation>Characters: %1</translation>
    </message>
    <message>
        <source>文字のテキストファイル：%1</source>
        <translation>Text file of characters: %1</translation>
    </message>
    <message>
        <source>入力した文字：%1</source>
        <translation>Characters typed: %1</translation>
    </message>
    <message>
        <source>変換する文字がありません</source>
        <translation>No characters to convert</translation>
    </message>
    <message>
        <source>Shift_JIS に %1 のコードがありません</source>
        <translation>Shift_JIS has no code for %1</translation>
    </message>
    <message>
        <source>%1 のグリフの幅が 255 ピクセルを超えます（幅の表は 1 文字 1 バイトです）</source>
        <translation>The glyphs of %1 are wider than 255 pixels (the width table holds a byte a glyph)</translation>
    </message>
    <message>
        <source>グリフを並べると %1 × %2 ピクセルになります。並べられるのは %3 × %3 ピクセルまでです</source>
        <translation>The glyphs laid out make %1 × %2 pixels; at most %3 × %3 pixels can be laid out</translation>
    </message>
    <message>
        <source>フォントを開けませんでした：
%1

理由：%2</source>
        <translation>The font could not be opened:
%1

Reason: %2</translation>
    </message>
    <message>
        <source>フォントに %1 のグリフがありません（「フォントにない文字」を「白いセルにする」と開けます）</source>
        <translation>The font has no glyph for %1 (it opens with &quot;Characters the font lacks&quot; set to &quot;Make white cells&quot;)</translation>
    </message>
</context>
<context>
    <name>trimconv::Form1</name>
    <message>
        <source>画像トリミング変換</source>
        <translation>Image Trim Converter</translation>
    </message>
    <message>
        <source>先に画像を開いてください（ファイル、Ctrl+O）</source>
        <translation>Open an image first (File, Ctrl+O)</translation>
    </message>
    <message>
        <source>変換する範囲を画像の上でドラッグしてください（すべて選択は Ctrl+A）</source>
        <translation>Drag a box over the image to convert (Ctrl+A selects all)</translation>
    </message>
    <message>
        <source>X %1, Y %2, %3 × %4 ピクセル</source>
        <translation>X %1, Y %2, %3 × %4 pixels</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>データ</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>データを開く…</source>
        <translation>Open Data…</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>View</translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>プレビューを保存…</source>
        <translation>Save Preview…</translation>
    </message>
    <message>
        <source>調整を使う</source>
        <translation>Use Adjustment</translation>
    </message>
    <message>
        <source>マスク</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>不透明を 1</source>
        <translation>Opaque as 1</translation>
    </message>
    <message>
        <source>透明を 1</source>
        <translation>Transparent as 1</translation>
    </message>
    <message>
        <source>範囲</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>すべて選択</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>範囲を指定…</source>
        <translation>Set Box…</translation>
    </message>
    <message>
        <source>ラベル名</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>変換</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>「ファイル」または Ctrl+O で画像を開くか、ここへ画像ファイルをドロップしてください</source>
        <translation>Open an image with &quot;File&quot; or Ctrl+O, or drop an image file here</translation>
    </message>
    <message>
        <source>画像ファイルを開きます（%1）</source>
        <translation>Opens an image file (%1)</translation>
    </message>
    <message>
        <source>変換したデータを読み、そのブロックの絵を画像として開きます（%1）</source>
        <translation>Reads converted data and opens a block&apos;s picture as the image (%1)</translation>
    </message>
    <message>
        <source>プレビュー、調整、マスク、言語</source>
        <translation>Preview, adjustment, mask, language</translation>
    </message>
    <message>
        <source>選んだ範囲を機器に映るとおりに別のウィンドウで見せます（%1）</source>
        <translation>Shows the box as the device will, in a window of its own (%1)</translation>
    </message>
    <message>
        <source>プレビューの絵を PNG 画像として保存します</source>
        <translation>Saves the preview&apos;s picture as a PNG image</translation>
    </message>
    <message>
        <source>チェックすると、プレビューの「調整」の値で画像を整えてから変換します</source>
        <translation>When checked, the image is prepared with the preview&apos;s &quot;Adjust&quot; values before it is converted</translation>
    </message>
    <message>
        <source>各ブロックの後にマスクのブロックを書くかどうかを選びます</source>
        <translation>Whether a mask block follows each block</translation>
    </message>
    <message>
        <source>マスクを書きません</source>
        <translation>Writes no mask</translation>
    </message>
    <message>
        <source>各ブロックの後に「名前_mask」を書き、不透明な点のビットを立てます</source>
        <translation>Writes &quot;name_mask&quot; after each block, with the bits of opaque dots set</translation>
    </message>
    <message>
        <source>各ブロックの後に「名前_mask」を書き、透明な点のビットを立てます（AND マスク）</source>
        <translation>Writes &quot;name_mask&quot; after each block, with the bits of transparent dots set (an AND mask)</translation>
    </message>
    <message>
        <source>変換する範囲を選びます</source>
        <translation>Chooses the box to convert</translation>
    </message>
    <message>
        <source>画像全体を変換する範囲にします（%1）</source>
        <translation>Makes the whole image the box to convert (%1)</translation>
    </message>
    <message>
        <source>変換する範囲を数で指定します</source>
        <translation>Sets the box to convert by numbers</translation>
    </message>
    <message>
        <source>選んだ範囲の左上の位置と大きさ（画像のピクセル）</source>
        <translation>The box&apos;s top-left corner and size, in image pixels</translation>
    </message>
    <message>
        <source>変換データのラベルになる名前</source>
        <translation>The name that labels the converted data</translation>
    </message>
    <message>
        <source>点の濃さの段階</source>
        <translation>How many levels of darkness</translation>
    </message>
    <message>
        <source>白と黒の 2 段階、1 面で変換します</source>
        <translation>Converts to two levels, black and white, in one plane</translation>
    </message>
    <message>
        <source>4 段階の濃さ、2 面で変換します</source>
        <translation>Converts to four levels of grey in two planes</translation>
    </message>
    <message>
        <source>データを書く機器とアセンブラの書き方</source>
        <translation>The device the data is for, and its assembler dialect</translation>
    </message>
    <message>
        <source>Ruputer のアセンブラの書き方で書きます</source>
        <translation>Writes in Ruputer&apos;s assembler dialect</translation>
    </message>
    <message>
        <source>C-Bit のアセンブラの書き方で書きます</source>
        <translation>Writes in C-Bit&apos;s assembler dialect</translation>
    </message>
    <message>
        <source>選んだ範囲をアセンブラのデータに変換します（範囲をダブルクリックしても）</source>
        <translation>Converts the box into assembler data (so does a double-click on the image)</translation>
    </message>
    <message>
        <source>ドラッグで変換する範囲を選びます。矢印キーで範囲を動かし、Shift+Ctrl+矢印キーで大きさを変えます</source>
        <translation>Drag to choose the box to convert; arrow keys move it, Shift+Ctrl+arrows resize it</translation>
    </message>
    <message>
        <source>画像を上下に動かします（ホイール）</source>
        <translation>Scrolls the image up and down (wheel)</translation>
    </message>
    <message>
        <source>画像を左右に動かします（Shift+ホイール）</source>
        <translation>Scrolls the image left and right (Shift+wheel)</translation>
    </message>
    <message>
        <source>マウスの位置（画像のピクセル）</source>
        <translation>The pointer&apos;s position, in image pixels</translation>
    </message>
    <message>
        <source>ドラッグ中の範囲の幅（WX）と高さ（WY）</source>
        <translation>Width (WX) and height (WY) of the box being dragged</translation>
    </message>
    <message>
        <source>コマ %1 / %2</source>
        <translation>Frame %1 / %2</translation>
    </message>
    <message>
        <source>次のコマ</source>
        <translation>Next Frame</translation>
    </message>
    <message>
        <source>前のコマ</source>
        <translation>Previous Frame</translation>
    </message>
    <message>
        <source>コマに分ける…</source>
        <translation>Split into Frames…</translation>
    </message>
    <message>
        <source>範囲をコマの並びに分け、変換ですべてのコマを書きます（%1）</source>
        <translation>Splits the box into a grid of frames; Convert writes every frame (%1)</translation>
    </message>
    <message>
        <source>動く画像の次のコマを見せます（%1）</source>
        <translation>Shows the next frame of an animated picture (%1)</translation>
    </message>
    <message>
        <source>動く画像の前のコマを見せます（%1）</source>
        <translation>Shows the previous frame of an animated picture (%1)</translation>
    </message>
    <message>
        <source>%1&#x3000;%2</source>
        <translation>%1  %2</translation>
    </message>
    <message>
        <source>コマに分けた範囲は「変換」で書きます</source>
        <translation>A box split into frames is written with Convert</translation>
    </message>
    <message>
        <source>すべてのコマで変換</source>
        <translation>Convert in Every Frame</translation>
    </message>
    <message>
        <source>動く画像のすべてのコマで範囲を変換し、名前_0、名前_1… と書きます（%1）</source>
        <translation>Converts the box in every frame of an animated picture as Name_0, Name_1, … (%1)</translation>
    </message>
    <message>
        <source>変換中です。終わるのを待つか、「変換状況」の「中止」で止めてください</source>
        <translation>A conversion is running: wait for it, or press Stop in the progress window</translation>
    </message>
    <message>
        <source>変換中のコマのあとに加えます</source>
        <translation>Added after the frames being converted</translation>
    </message>
    <message>
        <source>フォントを開く…</source>
        <translation>Open Font…</translation>
    </message>
    <message>
        <source>変換したデータやフォントを開きます</source>
        <translation>Opens converted data or a font</translation>
    </message>
    <message>
        <source>フォントのグリフをコマとして並べ、変換でグリフのブロックとコードの表を書きます</source>
        <translation>Lays a font&apos;s glyphs out as frames; Convert writes the glyphs&apos; blocks and the code table</translation>
    </message>
    <message numerus="yes">
        <source>グリフ %n 個（高さ %1）</source>
        <translation>
            <numerusform>%n glyph (height %1)</numerusform>
            <numerusform>%n glyphs (height %1)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>グリフ %n 個（%1 × %2）</source>
        <translation>
            <numerusform>%n glyph (%1 × %2)</numerusform>
            <numerusform>%n glyphs (%1 × %2)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>trimconv::Form1Services</name>
    <message>
        <source>ビットマップ (*.bmp);;すべて (*.*)</source>
        <translation>Bitmaps (*.bmp);;All files (*.*)</translation>
    </message>
    <message>
        <source>データを開く</source>
        <translation>Open Data</translation>
    </message>
    <message>
        <source>アセンブラデータ (*.s *.asm *.inc *.txt);;すべて (*.*)</source>
        <translation>Assembler data (*.s *.asm *.inc *.txt);;All files (*.*)</translation>
    </message>
    <message>
        <source>プレビューを保存</source>
        <translation>Save Preview</translation>
    </message>
    <message>
        <source>PNG 画像 (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>開くデータを選んでください：</source>
        <translation>Choose the data to open:</translation>
    </message>
</context>
<context>
    <name>trimconv::Form2</name>
    <message>
        <source>変換データ</source>
        <translation>Converted Data</translation>
    </message>
    <message>
        <source>クリップボードに転送</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>保存…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>変換データを保存</source>
        <translation>Save Converted Data</translation>
    </message>
    <message>
        <source>アセンブラソース (*.asm *.s *.inc);;テキスト (*.txt);;すべて (*)</source>
        <translation>Assembler source (*.asm *.s *.inc);;Text (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>変換データはまだ保存もクリップボードへの転送もされていません。
閉じると失われます。保存しますか？</source>
        <translation>The converted data has been neither saved nor copied to the clipboard.
It is lost when the window closes. Save it?</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>破棄</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ファイルを作れません（フォルダがないか、書き込みが許されていません）</source>
        <translation>Cannot create the file (the folder is missing or may not be written to)</translation>
    </message>
    <message>
        <source>書き込めませんでした（ディスクの空きが足りないかもしれません）</source>
        <translation>Could not write (the disk may be full)</translation>
    </message>
    <message>
        <source>保存できませんでした：
%1

理由：%2</source>
        <translation>Could not save:
%1

Reason: %2</translation>
    </message>
    <message>
        <source>変換データをすべてクリップボードに送ります</source>
        <translation>Copy to Clipboard: copies all the converted data</translation>
    </message>
    <message>
        <source>画像のウィンドウに戻ります</source>
        <translation>Goes back to the image window</translation>
    </message>
    <message>
        <source>変換データを消します（Ctrl+Z で元に戻せます）</source>
        <translation>Clears the converted data (Ctrl+Z brings it back)</translation>
    </message>
    <message>
        <source>変換したアセンブラのデータ。書き換えられます。右クリックで保存（Ctrl+S）</source>
        <translation>The converted assembler data; you may edit it. Right-click to save (Ctrl+S)</translation>
    </message>
    <message>
        <source>変換データをファイルに保存します（%1）</source>
        <translation>Saves the converted data to a file (%1)</translation>
    </message>
    <message>
        <source>最後の変更を取り消します（%1）</source>
        <translation>Takes back the last change (%1)</translation>
    </message>
</context>
<context>
    <name>trimconv::Form3</name>
    <message>
        <source>変換状況</source>
        <translation>Converting</translation>
    </message>
    <message>
        <source>変換の進み具合</source>
        <translation>How far the conversion has come</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>変換をやめます。それまでのコマは書きません</source>
        <translation>Stops the conversion; the frames done so far are not written</translation>
    </message>
</context>
<context>
    <name>trimconv::FramePlayer</name>
    <message>
        <source>前のコマ</source>
        <translation>Previous Frame</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>次のコマ</source>
        <translation>Next Frame</translation>
    </message>
    <message>
        <source> ミリ秒</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>1 コマを表示する時間</source>
        <translation>How long each frame is shown</translation>
    </message>
    <message>
        <source>速さ:</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>コマ %1 / %2</source>
        <translation>Frame %1 / %2</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Play</translation>
    </message>
</context>
<context>
    <name>trimconv::FramesDialog</name>
    <message>
        <source>コマに分ける</source>
        <translation>Split into Frames</translation>
    </message>
    <message>
        <source>すべて</source>
        <translation>All</translation>
    </message>
    <message>
        <source>横に（左から右、次の行）</source>
        <translation>Rows (left to right, then the next row)</translation>
    </message>
    <message>
        <source>縦に（上から下、次の列）</source>
        <translation>Columns (top to bottom, then the next column)</translation>
    </message>
    <message>
        <source>コマの幅:</source>
        <translation>Frame width:</translation>
    </message>
    <message>
        <source>コマの高さ:</source>
        <translation>Frame height:</translation>
    </message>
    <message>
        <source>横の間隔:</source>
        <translation>Gap across:</translation>
    </message>
    <message>
        <source>縦の間隔:</source>
        <translation>Gap down:</translation>
    </message>
    <message>
        <source>順番:</source>
        <translation>Order:</translation>
    </message>
    <message>
        <source>コマ数:</source>
        <translation>Frames:</translation>
    </message>
    <message numerus="yes">
        <source>コマ %n 個（%1 × %2）</source>
        <translation>
            <numerusform>%n frame (%1 × %2)</numerusform>
            <numerusform>%n frames (%1 × %2)</numerusform>
        </translation>
    </message>
    <message>
        <source>コマを並べる範囲が大きすぎます</source>
        <translation>The box to split is too large</translation>
    </message>
    <message>
        <source>コマの幅と高さは 1 以上にしてください</source>
        <translation>Frame width and height must be at least 1</translation>
    </message>
    <message>
        <source>間隔は 0 以上にしてください</source>
        <translation>Gaps must be 0 or more</translation>
    </message>
    <message>
        <source>コマ数は 0（すべて）以上にしてください</source>
        <translation>The frame count must be 0 (all) or more</translation>
    </message>
    <message>
        <source>範囲に入るコマがありません</source>
        <translation>No whole frame fits in the box</translation>
    </message>
    <message>
        <source>範囲に入るコマは %1 個までです</source>
        <translation>At most %1 frames fit in the box</translation>
    </message>
    <message>
        <source>1 コマの幅（ピクセル）</source>
        <translation>Width of one frame (pixels)</translation>
    </message>
    <message>
        <source>1 コマの高さ（ピクセル）</source>
        <translation>Height of one frame (pixels)</translation>
    </message>
    <message>
        <source>横に並んだコマの間のピクセル</source>
        <translation>Pixels between two frames side by side</translation>
    </message>
    <message>
        <source>縦に並んだコマの間のピクセル</source>
        <translation>Pixels between two frames one above the other</translation>
    </message>
    <message>
        <source>コマを数える順番</source>
        <translation>The order in which frames are counted</translation>
    </message>
    <message>
        <source>順番の初めから取るコマの数（0 ですべて）</source>
        <translation>How many frames to take from the start of the order (0 takes all)</translation>
    </message>
    <message>
        <source>分けるとできるコマの数と大きさ</source>
        <translation>How many frames the split gives, and their size</translation>
    </message>
    <message>
        <source>範囲をこのコマに分けます（Enter）</source>
        <translation>Splits the box into these frames (Enter)</translation>
    </message>
    <message>
        <source>分けずに閉じます（Esc）</source>
        <translation>Closes without splitting (Esc)</translation>
    </message>
</context>
<context>
    <name>trimconv::ImageOpener</name>
    <message>
        <source>画像を読み込んでいます…</source>
        <translation>Loading the image…</translation>
    </message>
    <message>
        <source>フォントを読み込んでいます…</source>
        <translation>Loading the font…</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>trimconv::LabelMessages</name>
    <message>
        <source>ラベル名「%1」は数字で始まっています。</source>
        <translation>The label name &quot;%1&quot; starts with a digit.</translation>
    </message>
    <message>
        <source>ラベル名「%1」に空白が入っています。</source>
        <translation>The label name &quot;%1&quot; contains a space.</translation>
    </message>
    <message>
        <source>ラベル名「%1」の「%2」はラベルに使えません。</source>
        <translation>The &quot;%2&quot; in the label name &quot;%1&quot; cannot be used in a label.</translation>
    </message>
    <message>
        <source>（%1 も同じです）</source>
        <translation> (so do %1)</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>アセンブラが受け付けません（使えるのは半角英数字と _ . $ ? で、数字で始まらない名前です）。テキストは入力どおりに書き出されます。</source>
        <translation> Assemblers will not take it (a name holds ASCII letters, digits and _ . $ ? and does not start with a digit). The text is written as typed.</translation>
    </message>
</context>
<context>
    <name>trimconv::LoadMessages</name>
    <message>
        <source>ファイルがありません</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>画像ファイルではなくフォルダーです</source>
        <translation>It is a folder, not an image file</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>It is not a regular file</translation>
    </message>
    <message>
        <source>ファイルが空です</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <source>ファイルを読む権限がありません</source>
        <translation>No permission to read the file</translation>
    </message>
    <message>
        <source>ファイルを開けませんでした（%1）</source>
        <translation>Could not open the file (%1)</translation>
    </message>
    <message>
        <source>ファイルを読み取れませんでした</source>
        <translation>Could not read the file</translation>
    </message>
    <message>
        <source>このプログラムが読める形式の画像ではありません</source>
        <translation>The image is not in a format this program reads</translation>
    </message>
    <message>
        <source>画像データが壊れているか、不完全か、大きすぎて読み込めません</source>
        <translation>The image data is damaged, incomplete or too large to load</translation>
    </message>
    <message>
        <source>画像を読み込めませんでした</source>
        <translation>Could not load the image</translation>
    </message>
    <message>
        <source>画像に画素がありません</source>
        <translation>The image has no pixels</translation>
    </message>
    <message>
        <source>画像を読み込むためのメモリが足りません</source>
        <translation>Not enough memory to load the image</translation>
    </message>
    <message>
        <source>画像データが不完全です。画素の前でファイルが終わっています</source>
        <translation>The image data is incomplete: the file ends before the pixels</translation>
    </message>
    <message>
        <source>画像データが不完全です。画素がそろう前にファイルが終わっています</source>
        <translation>The image data is incomplete: the file ends before all the pixels</translation>
    </message>
    <message>
        <source>画像は %1 × %2 ピクセルです。開けるのは %3 × %3 ピクセルまでです</source>
        <translation>The image is %1 × %2 pixels; images up to %3 × %3 pixels open</translation>
    </message>
    <message>
        <source>画像は %1 × %2 ピクセルです。GIF で開けるのは %3 × %3 ピクセルまでです</source>
        <translation>The image is %1 × %2 pixels; GIF images up to %3 × %3 pixels open</translation>
    </message>
    <message>
        <source>読み込みに約 %1 MiB のメモリが要ります。使えるのは %2 MiB までです</source>
        <translation>Loading needs about %1 MiB of memory; at most %2 MiB may be used</translation>
    </message>
    <message>
        <source>JPEG のスキャンが %1 を超えています。開けるのは %1 スキャンまでです</source>
        <translation>The JPEG has more than %1 scans; up to %1 scans open</translation>
    </message>
    <message>
        <source>SVG のテキストが %1 MiB を超えています。開けるのは %1 MiB までです</source>
        <translation>The SVG text is larger than %1 MiB; up to %1 MiB opens</translation>
    </message>
    <message>
        <source>展開した SVG のテキストが %1 MiB を超えています。開けるのは %1 MiB までです</source>
        <translation>The unpacked SVG text is larger than %1 MiB; up to %1 MiB opens</translation>
    </message>
    <message>
        <source>ベクター画像（SVG）はウィンドウのあるプログラムでだけ開けます</source>
        <translation>Vector images (SVG) open only in the window program</translation>
    </message>
    <message>
        <source>画像を開けませんでした：
%1

理由：%2</source>
        <translation>Could not open the image:
%1

Reason: %2</translation>
    </message>
    <message>
        <source>ファイルのコマは %1 です。開けるのは %2 コマまでです</source>
        <translation>The file has %1 frames; at most %2 frames open</translation>
    </message>
    <message>
        <source>%1 コマ（%2 × %3 ピクセル）で %4 ピクセルになります。ファイルのコマは合わせて %5 ピクセルまでです</source>
        <translation>%1 frames of %2 × %3 pixels make %4 pixels; a file&apos;s frames may hold at most %5 pixels together</translation>
    </message>
    <message>
        <source>%1 コマの画像を合わせると %2 ピクセルになります。ファイルのコマは合わせて %3 ピクセルまでです</source>
        <translation>The pictures of %1 frames make %2 pixels together; a file&apos;s frames may hold at most %3 pixels together</translation>
    </message>
    <message>
        <source>MNG のアニメーションはコマとして読めません。このファイルの画像は %1 枚です</source>
        <translation>MNG animations are not read as frames; this file holds %1 pictures</translation>
    </message>
</context>
<context>
    <name>trimconv::MaskPanel</name>
    <message>
        <source>マスク</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>マスクを書きません</source>
        <translation>Writes no mask</translation>
    </message>
    <message>
        <source>不透明を 1</source>
        <translation>Opaque as 1</translation>
    </message>
    <message>
        <source>各ブロックの後に「名前_mask」を書き、不透明な点のビットを立てます</source>
        <translation>Writes &quot;name_mask&quot; after each block, with the bits of opaque dots set</translation>
    </message>
    <message>
        <source>透明を 1</source>
        <translation>Transparent as 1</translation>
    </message>
    <message>
        <source>各ブロックの後に「名前_mask」を書き、透明な点のビットを立てます（AND マスク）</source>
        <translation>Writes &quot;name_mask&quot; after each block, with the bits of transparent dots set (an AND mask)</translation>
    </message>
</context>
<context>
    <name>trimconv::PreviewPlumbing</name>
    <message>
        <source>範囲が大きすぎるため、保存できません。</source>
        <translation>The box is too large to save.</translation>
    </message>
    <message>
        <source>範囲が選択されていません。</source>
        <translation>No box is selected.</translation>
    </message>
</context>
<context>
    <name>trimconv::PreviewWindow</name>
    <message>
        <source>表示 %1%%2</source>
        <translation>Zoom %1%%2</translation>
    </message>
    <message>
        <source>（全体）</source>
        <translation> (fit)</translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>拡大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>全体を表示</source>
        <translation>Fit to Window</translation>
    </message>
    <message>
        <source>調整</source>
        <translation>Adjust</translation>
    </message>
    <message>
        <source>「調整」を表示するか、たたんで絵を広く見せます</source>
        <translation>Shows &quot;Adjust&quot;, or folds it away to give the picture more room</translation>
    </message>
    <message>
        <source>幅か高さが 256 を超えています。Ruputer の見出しには下 2 桁しか書かれません。</source>
        <translation>The width or height is over 256; Ruputer&apos;s header keeps only the last two hex digits.</translation>
    </message>
    <message>
        <source>枠が画像の外にはみ出しています。はみ出した所は画像の色になりません。</source>
        <translation>The box reaches outside the image; the parts outside do not take the image&apos;s colours.</translation>
    </message>
    <message>
        <source>ラベル名が空です。</source>
        <translation>The label name is empty.</translation>
    </message>
    <message>
        <source>大きすぎるため表示できません</source>
        <translation>Too large to show</translation>
    </message>
    <message>
        <source>範囲が選択されていません</source>
        <translation>No box is selected</translation>
    </message>
    <message>
        <source>%1&#x3000;%2</source>
        <translation>%1  %2</translation>
    </message>
    <message>
        <source>範囲が選択されていないため、プレビューを保存できません。</source>
        <translation>No box is selected, so there is no preview to save.</translation>
    </message>
    <message>
        <source>プレビューを保存できませんでした：
%1

理由：%2</source>
        <translation>Could not save the preview:
%1

Reason: %2</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>選んだ範囲を機器に映るとおりに拡大して見せます。Ctrl+ホイールか右クリックのメニューで拡大、縮小します</source>
        <translation>The box magnified as the device shows it; Ctrl+wheel or the right-click menu zooms</translation>
    </message>
    <message>
        <source>範囲の位置と大きさ、変換したデータのバイト数と面の数、表示の倍率</source>
        <translation>The box&apos;s place and size, the converted data&apos;s bytes and planes, and the zoom</translation>
    </message>
    <message numerus="yes">
        <source>X %1, Y %2, %3 × %4 ピクセル&#x3000;%5 × %6 バイト × %n 面</source>
        <translation>
            <numerusform>X %1, Y %2, %3 × %4 pixels  %5 × %6 bytes × %n plane</numerusform>
            <numerusform>X %1, Y %2, %3 × %4 pixels  %5 × %6 bytes × %n planes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>&#x3000;コマ %n 個</source>
        <translation>
            <numerusform>  %n frame</numerusform>
            <numerusform>  %n frames</numerusform>
        </translation>
    </message>
    <message>
        <source>ここに入力した文を、変換するグリフで機器に映るとおりに並べて見せます（選んでいない文字は抜かします）</source>
        <translation>Sets the text typed here in the glyphs being converted, as the device shows them (characters not chosen are left out)</translation>
    </message>
    <message>
        <source>見本の文を機器のグリフで並べたもの（幅は幅の表のとおり）</source>
        <translation>The sample text in the device&apos;s glyphs (each as wide as the width table says)</translation>
    </message>
    <message>
        <source>見本:</source>
        <translation>Sample:</translation>
    </message>
</context>
</TS>
