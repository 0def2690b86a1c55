<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>AppFolders</name>
    <message>
        <source>ホームフォルダーが設定されていません (HOME)。</source>
        <translation>No home folder is set (HOME).</translation>
    </message>
    <message>
        <source>ホームフォルダー %1 がありません。</source>
        <translation>The home folder %1 does not exist.</translation>
    </message>
    <message>
        <source>フォルダー %1 を作れません (%2)。</source>
        <translation>Could not create the folder %1 (%2).</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>アプリ名</source>
        <translation>App Name</translation>
    </message>
    <message>
        <source>水面</source>
        <translation>Water Surface</translation>
    </message>
    <message>
        <source>波紋</source>
        <translation>Ripples</translation>
    </message>
    <message>
        <source>海</source>
        <translation>Sea</translation>
    </message>
    <message>
        <source>水滴</source>
        <translation>Droplets</translation>
    </message>
</context>
<context>
    <name>CAlarmDlg</name>
    <message>
        <source>%1  %2 (%3) に通知</source>
        <translation>%1  %2 (%3)</translation>
    </message>
    <message>
        <source>Lumidialアラーム No.%1</source>
        <translation>Lumidial Alarm %1</translation>
    </message>
    <message>
        <source>5 分後</source>
        <translation>5 min</translation>
    </message>
    <message>
        <source>10 分後</source>
        <translation>10 min</translation>
    </message>
    <message>
        <source>15 分後</source>
        <translation>15 min</translation>
    </message>
    <message>
        <source>30 分後</source>
        <translation>30 min</translation>
    </message>
    <message>
        <source>1 時間後</source>
        <translation>1 hour</translation>
    </message>
    <message>
        <source>2 時間後</source>
        <translation>2 hours</translation>
    </message>
    <message>
        <source>4 時間後</source>
        <translation>4 hours</translation>
    </message>
    <message>
        <source>8 時間後</source>
        <translation>8 hours</translation>
    </message>
    <message>
        <source>半日後</source>
        <translation>12 hours</translation>
    </message>
    <message>
        <source>1 日後</source>
        <translation>1 day</translation>
    </message>
    <message>
        <source>2 日後</source>
        <translation>2 days</translation>
    </message>
    <message>
        <source>3 日後</source>
        <translation>3 days</translation>
    </message>
</context>
<context>
    <name>CColorButton</name>
    <message>
        <source>自動</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>その他...</source>
        <translation>More Colors...</translation>
    </message>
</context>
<context>
    <name>CGaxDlg</name>
    <message>
        <source>算術フクロウ</source>
        <translation>Arithmetic Owl</translation>
    </message>
    <message>
        <source>古代機械</source>
        <translation>Ancient Machine</translation>
    </message>
    <message>
        <source>フラワー曼荼羅</source>
        <translation>Flower Mandalas</translation>
    </message>
    <message>
        <source>ブッダブロ</source>
        <translation>Buddhabrot</translation>
    </message>
    <message>
        <source>ネビュラブロ</source>
        <translation>Nebulabrot</translation>
    </message>
    <message>
        <source>グモウスキー･ミラ･アトラクター</source>
        <translation>Gumowski-Mira Attractor</translation>
    </message>
    <message>
        <source>ドラゴン曲線</source>
        <translation>Dragon Curve</translation>
    </message>
    <message>
        <source>バーンズリーのシダ</source>
        <translation>Barnsley Fern</translation>
    </message>
    <message>
        <source>バウンドサークル</source>
        <translation>Bouncy Circles</translation>
    </message>
    <message>
        <source>万有引力</source>
        <translation>Gravitation</translation>
    </message>
    <message>
        <source>降り積もる雪</source>
        <translation>Falling Snow</translation>
    </message>
    <message>
        <source>流体（Navier-Stokes）</source>
        <translation>Fluid (Navier-Stokes)</translation>
    </message>
    <message>
        <source>オートクラスタ</source>
        <translation>Auto Cluster</translation>
    </message>
</context>
<context>
    <name>CLMDApp</name>
    <message>
        <source>設定ファイル %1 を使えません。%2

時計は既定の設定で動きます。次に起動するまで設定は保存せず、ファイルにも手を触れません。</source>
        <translation>Could not use the settings file %1. %2

Lumidial is running with its default settings. It will not save any settings until it is started again, and it will leave the file as it is.</translation>
    </message>
    <message>
        <source>設定を %1 に保存できませんでした。%2

起動してから変えた設定は保存されていません。ファイルは元のままです。</source>
        <translation>Could not save the settings to %1. %2

The changes made since Lumidial started have not been saved; the file is unchanged.</translation>
    </message>
</context>
<context>
    <name>CLumidial</name>
    <message>
        <source>表示倍率：%1% <byte value="xd"/>
※ホイールで変更可 <byte value="xd"/>
奥側：%2 <byte value="xd"/>
中間：%3 <byte value="xd"/>
手前：%4     </source>
        <translation>Zoom: %1% <byte value="xd"/>
Scroll the mouse wheel to change it <byte value="xd"/>
Back layer: %2 <byte value="xd"/>
Middle layer: %3 <byte value="xd"/>
Front layer: %4     </translation>
    </message>
    <message>
        <source>設定...(&amp;S)</source>
        <translation>&amp;Settings...</translation>
    </message>
    <message>
        <source>奥側 - エフェクト</source>
        <translation>Back Layer Effect</translation>
    </message>
    <message>
        <source>中間 - エフェクト</source>
        <translation>Middle Layer Effect</translation>
    </message>
    <message>
        <source>手前 - エフェクト</source>
        <translation>Front Layer Effect</translation>
    </message>
    <message>
        <source>表示倍率</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>ステルスMode</source>
        <translation>Stealth Mode</translation>
    </message>
    <message>
        <source>RSS 設定編集...</source>
        <translation>Edit Feed List...</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>ロック</source>
        <translation>Lock Screen</translation>
    </message>
    <message>
        <source>ログイン時に起動</source>
        <translation>Start at Login</translation>
    </message>
    <message>
        <source>ログイン時の起動を設定できませんでした。
%1</source>
        <translation>Could not change whether Lumidial starts at login.
%1</translation>
    </message>
    <message>
        <source>RSS の設定ファイルがありません。
次の場所に作成してください。
%1</source>
        <translation>The feed list does not exist.
Create it here:
%1</translation>
    </message>
</context>
<context>
    <name>CPropPage1</name>
    <message>
        <source>スイス鉄道時計</source>
        <translation>Swiss railway</translation>
    </message>
    <message>
        <source>７セグ表示</source>
        <translation>7-segment</translation>
    </message>
</context>
<context>
    <name>CPropPage2</name>
    <message>
        <source>全てのイメージ|*.bmp;*.png;*.jpg|ビットマップファイル(*.bmp)|*.bmp|PNGファイル(*.png)|*.png|JPEGファイル(*.jpg)|*.jpg||</source>
        <translation>All images|*.bmp;*.png;*.jpg|BMP images|*.bmp|PNG images|*.png|JPEG images|*.jpg||</translation>
    </message>
    <message>
        <source>フレームイメージ選択</source>
        <translation>Select Frame Image</translation>
    </message>
    <message>
        <source>百式</source>
        <translation>Hyaku Shiki</translation>
    </message>
    <message>
        <source>ボンダイブルー</source>
        <translation>Bondi Blue</translation>
    </message>
    <message>
        <source>ブルーベリー</source>
        <translation>Blueberry</translation>
    </message>
    <message>
        <source>グレープ</source>
        <translation>Grape</translation>
    </message>
    <message>
        <source>ライム</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>ストロベリー</source>
        <translation>Strawberry</translation>
    </message>
    <message>
        <source>タンジェリン</source>
        <translation>Tangerine</translation>
    </message>
    <message>
        <source>インディゴ</source>
        <translation>Indigo</translation>
    </message>
    <message>
        <source>グラファイト</source>
        <translation>Graphite</translation>
    </message>
    <message>
        <source>スノー</source>
        <translation>Snow</translation>
    </message>
    <message>
        <source>セージ</source>
        <translation>Sage</translation>
    </message>
    <message>
        <source>ルビー</source>
        <translation>Ruby</translation>
    </message>
    <message>
        <source>フラワーパワー</source>
        <translation>Flower Power</translation>
    </message>
    <message>
        <source>ブルーダルメシアン</source>
        <translation>Blue Dalmatian</translation>
    </message>
    <message>
        <source>ジャガー</source>
        <translation>Jaguar</translation>
    </message>
    <message>
        <source>パンサー</source>
        <translation>Panther</translation>
    </message>
    <message>
        <source>外部イメージファイル</source>
        <translation>Custom Image</translation>
    </message>
</context>
<context>
    <name>CPropPage4</name>
    <message>
        <source>毎日</source>
        <translation>Daily</translation>
    </message>
    <message>
        <source>月-土</source>
        <translation>Mon–Sat</translation>
    </message>
    <message>
        <source>月-金</source>
        <translation>Mon–Fri</translation>
    </message>
    <message>
        <source>毎週日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>毎週月</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>毎週火</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>毎週水</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>毎週木</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>毎週金</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>毎週土</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>1回だけ</source>
        <translation>Once</translation>
    </message>
    <message>
        <source>日付指定</source>
        <translation>On date</translation>
    </message>
</context>
<context>
    <name>CPropPage6</name>
    <message>
        <source>サーバ名が入力されていません。</source>
        <translation>Enter a server name.</translation>
    </message>
    <message>
        <source>Socketの作成に失敗しました。</source>
        <translation>Could not create a network socket.</translation>
    </message>
    <message>
        <source>サーバのIPアドレスの取得に失敗しました。</source>
        <translation>Could not look up the server&apos;s address.</translation>
    </message>
    <message>
        <source>送信に失敗しました。</source>
        <translation>Could not send the request to the server.</translation>
    </message>
    <message>
        <source>Socketイベントの通知でエラーが発生しました。</source>
        <translation>A network error occurred while waiting for the server.</translation>
    </message>
    <message>
        <source>3秒以内にSNTPｻｰﾊﾞから応答がありませんでした。</source>
        <translation>The SNTP server did not answer within 3 seconds.</translation>
    </message>
    <message>
        <source>受信に失敗しました。</source>
        <translation>Could not read the server&apos;s answer.</translation>
    </message>
    <message>
        <source>時刻の取得に失敗しました。</source>
        <translation>Could not get the time from the server&apos;s answer.</translation>
    </message>
    <message>
        <source>MFEED時刻情報提供サービス</source>
        <translation>MFEED time service</translation>
    </message>
    <message>
        <source>豊橋技術科学大学</source>
        <translation>Toyohashi University of Technology</translation>
    </message>
    <message>
        <source>東京大学</source>
        <translation>University of Tokyo</translation>
    </message>
    <message>
        <source>東北大学</source>
        <translation>Tohoku University</translation>
    </message>
</context>
<context>
    <name>CPropPage7</name>
    <message>
        <source>イメージフォルダーを選択</source>
        <translation>Select Image Folder</translation>
    </message>
</context>
<context>
    <name>CPropPage8</name>
    <message>
        <source>Green系</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Blue系</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Olive系</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>個別指定</source>
        <translation>Custom</translation>
    </message>
</context>
<context>
    <name>CRssDlg</name>
    <message>
        <source>lmd_rss.iniファイルが読めませんでした</source>
        <translation>Could not read the feed list lmd_rss.ini.</translation>
    </message>
</context>
<context>
    <name>CSettingsDialog</name>
    <message>
        <source>文字盤1</source>
        <translation>Dial 1</translation>
    </message>
    <message>
        <source>文字盤2</source>
        <translation>Dial 2</translation>
    </message>
    <message>
        <source>フレーム</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>エフェクト</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>全般</source>
        <translation>General</translation>
    </message>
    <message>
        <source>アラーム</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>バージョン</source>
        <translation>Version</translation>
    </message>
</context>
<context>
    <name>CSpectralCtrl</name>
    <message>
        <source>OpenGL Version 2.1 以降に対応したビデオカードが必要です</source>
        <translation>This needs a graphics driver that supports OpenGL 2.1 or later.</translation>
    </message>
    <message>
        <source>GLEW の初期化に失敗しました</source>
        <translation>Could not initialize OpenGL (GLEW).</translation>
    </message>
</context>
<context>
    <name>DialogTemplate</name>
    <message>
        <source>Lumidialアラーム</source>
        <translation>Lumidial Alarm</translation>
    </message>
    <message>
        <source>再通知</source>
        <translation>Snooze</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>■ステルスModeの解除操作について</source>
        <translation>How to turn off stealth mode</translation>
    </message>
    <message>
        <source>１．タスクトレイのアイコンメニューから解除する</source>
        <translation>1. Choose it again in the tray icon&apos;s menu</translation>
    </message>
    <message>
        <source>２．CTRLキーを押下している間、ステルスModeが解除されるので</source>
        <translation>2. Or hold down Ctrl to pause stealth mode, then right-click</translation>
    </message>
    <message>
        <source>そのまま本体メニューから解除する</source>
        <translation>the clock and turn it off in its menu</translation>
    </message>
    <message>
        <source>次回から表示しない</source>
        <translation>Don&apos;t show again</translation>
    </message>
    <message>
        <source>色の設定</source>
        <translation>Select Color</translation>
    </message>
    <message>
        <source>基本色(&amp;B):</source>
        <translation>&amp;Basic colors:</translation>
    </message>
    <message>
        <source>作成した色(&amp;C):</source>
        <translation>&amp;Custom colors:</translation>
    </message>
    <message>
        <source>色の作成(&amp;D) &gt;&gt;</source>
        <translation>&amp;Define Custom Colors &gt;&gt;</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>色|純色(O)</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>色合い(&amp;E):</source>
        <translation>Hu&amp;e:</translation>
    </message>
    <message>
        <source>鮮やかさ(&amp;S):</source>
        <translation>&amp;Saturation:</translation>
    </message>
    <message>
        <source>明るさ(&amp;L):</source>
        <translation>&amp;Lightness:</translation>
    </message>
    <message>
        <source>赤(&amp;R):</source>
        <translation>&amp;Red:</translation>
    </message>
    <message>
        <source>緑(&amp;G):</source>
        <translation>&amp;Green:</translation>
    </message>
    <message>
        <source>青(&amp;U):</source>
        <translation>Bl&amp;ue:</translation>
    </message>
    <message>
        <source>色の追加(&amp;A)</source>
        <translation>&amp;Add to Custom Colors</translation>
    </message>
    <message>
        <source>時計を表示</source>
        <translation>Show hands</translation>
    </message>
    <message>
        <source>日付を表示</source>
        <translation>Show date</translation>
    </message>
    <message>
        <source>針の色</source>
        <translation>Hand colors</translation>
    </message>
    <message>
        <source>デフォルト</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>フレーム色を反映</source>
        <translation>Match the frame</translation>
    </message>
    <message>
        <source>個別指定</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>時針</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>分針</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>秒針</source>
        <translation>Sec</translation>
    </message>
    <message>
        <source>文字盤タイプ</source>
        <translation>Dial type</translation>
    </message>
    <message>
        <source>フレームを表示</source>
        <translation>Show frame</translation>
    </message>
    <message>
        <source>フレームの種類</source>
        <translation>Frame type</translation>
    </message>
    <message>
        <source>外部イメージ(BMP,PNG,JPEG)</source>
        <translation>Image file (BMP,&#xa0;PNG,&#xa0;JPEG)</translation>
    </message>
    <message>
        <source>グラデーションを付ける</source>
        <translation>Add a gradient</translation>
    </message>
    <message>
        <source>起動時にタイトルロゴ表示</source>
        <translation>Show the splash screen at startup</translation>
    </message>
    <message>
        <source>常に手前に表示</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>表示倍率 [%]</source>
        <translation>Zoom (%)</translation>
    </message>
    <message>
        <source>アラーム%1</source>
        <translation>Alarm %1</translation>
    </message>
    <message>
        <source>バージョン</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>時間取得</source>
        <translation>Get Time</translation>
    </message>
    <message>
        <source>SNTPサーバ</source>
        <translation>SNTP server</translation>
    </message>
    <message>
        <source>SNTPサーバの時刻</source>
        <translation>SNTP server time</translation>
    </message>
    <message>
        <source>PC時刻</source>
        <translation>System time</translation>
    </message>
    <message>
        <source>カラーフィルタ</source>
        <translation>Color filter</translation>
    </message>
    <message>
        <source>フィルタ色</source>
        <translation>Filter color</translation>
    </message>
    <message>
        <source>イメージ再生</source>
        <translation>Slideshow</translation>
    </message>
    <message>
        <source>イメージフォルダ</source>
        <translation>Image folder</translation>
    </message>
    <message>
        <source>再生時間間隔 [sec]</source>
        <translation>Interval (seconds)</translation>
    </message>
    <message>
        <source>サブフォルダも検索</source>
        <translation>Include subfolders</translation>
    </message>
    <message>
        <source>デジタル時計を表示</source>
        <translation>Show digital clock</translation>
    </message>
    <message>
        <source>秒を表示</source>
        <translation>Show seconds</translation>
    </message>
    <message>
        <source>ON色</source>
        <translation>Lit</translation>
    </message>
    <message>
        <source>OFF色</source>
        <translation>Unlit</translation>
    </message>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>DEMOダイアログ</source>
        <translation>Demos</translation>
    </message>
</context>
<context>
    <name>EffectCodes</name>
    <message>
        <source>検証用</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>そのまま</source>
        <translation>None</translation>
    </message>
    <message>
        <source>カラーフィルタ</source>
        <translation>Color Filter</translation>
    </message>
    <message>
        <source>モノクロ</source>
        <translation>Monochrome</translation>
    </message>
    <message>
        <source>セピア</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>すりガラス</source>
        <translation>Frosted Glass</translation>
    </message>
    <message>
        <source>モザイク</source>
        <translation>Mosaic</translation>
    </message>
    <message>
        <source>旅の扉</source>
        <translation>Portal</translation>
    </message>
    <message>
        <source>小雨</source>
        <translation>Drizzle</translation>
    </message>
    <message>
        <source>流れる雲</source>
        <translation>Drifting Clouds</translation>
    </message>
    <message>
        <source>トライフォース</source>
        <translation>Triforce</translation>
    </message>
    <message>
        <source>イメージ再生</source>
        <translation>Slideshow</translation>
    </message>
    <message>
        <source>ファーファー</source>
        <translation>Fluffy Fur</translation>
    </message>
    <message>
        <source>外部シェーダー</source>
        <translation>Custom Shader</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>ファイルに書き込めません (%1)。</source>
        <translation>Could not write the file (%1).</translation>
    </message>
</context>
<context>
    <name>RunTimeFiles</name>
    <message>
        <source>通常のファイルではありません。</source>
        <translation>It is not a regular file.</translation>
    </message>
    <message>
        <source>%1 バイトを超えています。</source>
        <translation>It is larger than %1 bytes.</translation>
    </message>
    <message>
        <source>ファイルを読めません (%1)。</source>
        <translation>Could not read the file (%1).</translation>
    </message>
</context>
<context>
    <name>SystemDesktop</name>
    <message>
        <source>ファイルを開くプログラムが見つかりませんでした。
テキストエディタで次のファイルを開いてください。
%1</source>
        <translation>No program was found to open the file.
Open it in a text editor:
%1</translation>
    </message>
</context>
</TS>
