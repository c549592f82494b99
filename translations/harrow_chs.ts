<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>About</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Marlow Driver Series</source>
        <translation>Marlow 驱动系列</translation>
    </message>
    <message>
        <source>Kestrel</source>
        <translation>Kestrel</translation>
    </message>
    <message>
        <source>Web site: &lt;a href=&quot;https://kestrel.invalid&quot;&gt;kestrel.invalid&lt;/a&gt;</source>
        <translation>网站：&lt;a href=&quot;https://kestrel.invalid&quot;&gt;kestrel.invalid&lt;/a&gt;</translation>
    </message>
    <message>
        <source>This program and device, called set, enables to:
- make game backups from owned cartridges and play them on PC,
- test written by yourself games directly on console 
  (rewritable cartridge required).
</source>
        <translation>本程序与设备（合称套装）可以：
- 为自己拥有的卡带制作游戏备份，并在电脑上游玩，
- 直接在游戏机上测试自己编写的游戏
  （需要可重写卡带）。
</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>--rom needs the name of a ROM image FILE</source>
        <translation>--rom 需要一个 ROM 映像文件名 FILE</translation>
    </message>
    <message>
        <source>--force is for flash and restore-save only</source>
        <translation>--force 只能用于 flash 和 restore-save</translation>
    </message>
    <message>
        <source>--rom is for backup-save and restore-save only</source>
        <translation>--rom 只能用于 backup-save 和 restore-save</translation>
    </message>
    <message>
        <source>--map is for dump, flash, verify, backup-save and restore-save only</source>
        <translation>--map 只能用于 dump、flash、verify、backup-save 和 restore-save</translation>
    </message>
    <message>
        <source>cannot write standard output: %1</source>
        <translation>无法写入标准输出：%1</translation>
    </message>
    <message>
        <source>--full is for flash only</source>
        <translation>--full 只能用于 flash</translation>
    </message>
    <message>
        <source>The cartridge differs from the file at address 0x%1.</source>
        <translation>卡带与文件在地址 0x%1 处不同。</translation>
    </message>
    <message>
        <source>The cartridge could not be read at address 0x%1.</source>
        <translation>无法读取卡带地址 0x%1 处的内容。</translation>
    </message>
    <message>
        <source>Verification stopped.</source>
        <translation>校验已停止。</translation>
    </message>
    <message>
        <source>The cartridge holds the file.</source>
        <translation>卡带内容与文件相同。</translation>
    </message>
    <message>
        <source>unknown option '%1'</source>
        <translation>未知选项“%1”</translation>
    </message>
    <message>
        <source>no command given (info, dump FILE, flash FILE, verify FILE or identify FILE...)</source>
        <translation>未给出命令（info、dump FILE、flash FILE、verify FILE 或 identify FILE...）</translation>
    </message>
    <message>
        <source>unknown command '%1'</source>
        <translation>未知命令“%1”</translation>
    </message>
    <message>
        <source>'%1' needs a FILE</source>
        <translation>“%1”需要一个 FILE 参数</translation>
    </message>
    <message>
        <source>'dump --each' needs a FOLDER</source>
        <translation>“dump --each”需要一个 FOLDER 参数</translation>
    </message>
    <message>
        <source>unexpected argument '%1'</source>
        <translation>多余的参数“%1”</translation>
    </message>
    <message>
        <source>Try 'kestrel-cli --help'.</source>
        <translation>请尝试“kestrel-cli --help”。</translation>
    </message>
    <message>
        <source>Stopping...</source>
        <translation>正在停止...</translation>
    </message>
    <message>
        <source>Interrupted.</source>
        <translation>已中断。</translation>
    </message>
    <message>
        <source>Usage: kestrel-cli [--device DIR | --simulate[=CART]] COMMAND [FILE]

Commands:
  info             show the adapter, the flash cartridge and the game
  dump FILE        read the cartridge into the ROM image FILE
  dump FOLDER      the same into a new file in FOLDER named after the game
  flash FILE       write the ROM image FILE into a flash cartridge; only the
                   sectors that differ from it are erased and written
  verify FILE      compare the cartridge with the ROM image FILE, writing
                   nothing
  identify FILE...
                   tell what each ROM image FILE is: its sums, the known good
                   dump or the game it matches, its header; needs no adapter
  backup-save FILE back up the save of the cartridge into the .ngf file FILE
  backup-save FOLDER
                   the same into a new file in FOLDER named after the game
  restore-save FILE
                   write the save in the .ngf file FILE back into the
                   cartridge, after a copy of what it holds now

Options:
  --force          flash: also a FILE without a cartridge header;
                   restore-save: also a FILE named after another game
  --rom FILE       backup-save, restore-save on a flash cartridge: the image
                   it was flashed with, which tells the save from the game
  --full           flash: erase, write and read back all that the image
                   needs, whatever the cartridge holds
  --each           dump FOLDER: one cartridge after another, each when Enter
                   is pressed, until the end of input; then a summary
  --map            dump, flash, verify, backup-save, restore-save: after the
                   job, a map of the cartridge&apos;s sectors, a line per chip
  --device DIR     use the adapter volume mounted at DIR, without a scan
  --simulate       use a simulated adapter holding a demo cartridge
  --simulate=CART  use a simulated adapter whose cartridge is the file CART
                   (created erased when missing, kept up to date; a file
                   the simulator did not make is only read)
  --simulate=official
                   use a simulated official cartridge holding a save (also
                   official-8mbit, official-4mbit)
  -h, --help       show this help and exit
  -v, --version    show the version and exit

Ctrl-C stops any command at its next step.
Exit status: 0 success (verify: the cartridge holds FILE; identify: every
FILE is a known good dump), 1 failure, a difference or stopped, 2 usage
error.
</source>
        <translation>用法：kestrel-cli [--device DIR | --simulate[=CART]] COMMAND [FILE]

命令：
  info             显示适配器、闪存卡带和游戏信息
  dump FILE        将卡带读出到 ROM 映像文件 FILE
  dump FOLDER      同上，写入 FOLDER 中以游戏命名的新文件
  flash FILE       将 ROM 映像文件 FILE 写入闪存卡带；只擦除并写入
                   与之不同的扇区
  verify FILE      将卡带与 ROM 映像文件 FILE 比较，不写入任何内容
  identify FILE...
                   说明每个 ROM 映像文件 FILE 是什么：校验和、与之相符的
                   完好镜像或游戏、卡带头；不需要适配器
  backup-save FILE 将卡带中的存档备份到 .ngf 文件 FILE
  backup-save FOLDER
                   同上，写入 FOLDER 中以游戏命名的新文件
  restore-save FILE
                   先复制卡带中的现有内容，再将 .ngf 文件 FILE 中的存档
                   写回卡带

选项：
  --force          flash：也写入没有卡带头的 FILE；
                   restore-save：也恢复以其他游戏命名的 FILE
  --rom FILE       闪存卡带上的 backup-save、restore-save：烧录该卡带时
                   所用的映像，用以区分存档与游戏
  --full           flash：不论卡带内容如何，擦除、写入并读回映像
                   所需的全部扇区
  --each           dump FOLDER：一盘接一盘地导出，每按一次 Enter 导出
                   一盘，直到输入结束；最后给出汇总
  --map            dump、flash、verify、backup-save、restore-save：作业结束后
                   显示卡带扇区图，每个芯片一行
  --device DIR     使用挂载在 DIR 的适配器卷，不扫描
  --simulate       使用装有演示卡带的模拟适配器
  --simulate=CART  使用以文件 CART 为卡带的模拟适配器
                   （不存在时以擦除状态创建，并随时更新；不是模拟器
                   创建的文件只读取）
  --simulate=official
                   使用装有存档的模拟正版卡带（另有 official-8mbit、
                   official-4mbit）
  -h, --help       显示本帮助并退出
  -v, --version    显示版本并退出

Ctrl-C 会在下一步停止正在进行的任何命令。
退出状态：0 成功（verify：卡带与 FILE 相同；identify：每个 FILE 都是
已知的完好镜像），1 失败、内容不同或已停止，2 用法错误。
</translation>
    </message>
    <message>
        <source>--force is for flash only</source>
        <translation>--force 只能用于 flash</translation>
    </message>
    <message>
        <source>%1 has no cartridge header, so the console will not start it; nothing was written. Give --force to flash it anyway.</source>
        <translation>%1 没有卡带头，游戏机将无法启动它；未写入任何内容。如仍要烧录，请加上 --force。</translation>
    </message>
    <message>
        <source>%1 has no free name for this cartridge&apos;s dump.</source>
        <translation>%1 中已没有可用于此卡带导出文件的名称。</translation>
    </message>
    <message>
        <source>Dump file: %1</source>
        <translation>导出文件：%1</translation>
    </message>
    <message>
        <source>--each is for dump only</source>
        <translation>--each 只能用于 dump</translation>
    </message>
    <message>
        <source>a known good dump (&quot;%1&quot;)</source>
        <translation>已知的完好镜像（“%1”）</translation>
    </message>
    <message>
        <source>not a known good dump; the CRC-32 matches the game database entry &quot;%1&quot;</source>
        <translation>不是已知的完好镜像；CRC-32 与游戏数据库条目“%1”相符</translation>
    </message>
    <message>
        <source>not a known good dump and not in the game database</source>
        <translation>不是已知的完好镜像，也不在游戏数据库中</translation>
    </message>
    <message>
        <source>%1. Failed; no file was written.</source>
        <translation>%1. 失败；未写入任何文件。</translation>
    </message>
    <message>
        <source>%1. %2, already backed up: %3.</source>
        <translation>%1. %2，已经备份过：%3。</translation>
    </message>
    <message>
        <source>%1. %2: %3.</source>
        <translation>%1. %2：%3。</translation>
    </message>
    <message>
        <source>Insert the next cartridge and press Enter (Ctrl-D to finish).</source>
        <translation>请插入下一盘卡带并按 Enter（按 Ctrl-D 结束）。</translation>
    </message>
    <message>
        <source>Insert the next cartridge and press Enter (Ctrl-Z and Enter to finish).</source>
        <translation>请插入下一盘卡带并按 Enter（按 Ctrl-Z 再按 Enter 结束）。</translation>
    </message>
    <message>
        <source>%1 is not a folder; dump --each writes into one.</source>
        <translation>%1 不是文件夹；dump --each 只能写入文件夹。</translation>
    </message>
    <message>
        <source>Cartridges: %1, failed: %2.</source>
        <translation>卡带：%1 盘，失败：%2 盘。</translation>
    </message>
    <message>
        <source>Stopped at once: the adapter or a file did not answer.</source>
        <translation>已立即停止：适配器或文件没有响应。</translation>
    </message>
    <message>
        <source>%1/%2 sectors</source>
        <translation>%1/%2 扇区</translation>
    </message>
    <message>
        <source>%1 sectors/s</source>
        <translation>%1 扇区/秒</translation>
    </message>
    <message>
        <source>done in %1</source>
        <translation>用时 %1</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>剩余 %1</translation>
    </message>
    <message>
        <source>Total time: %1</source>
        <translation>总用时：%1</translation>
    </message>
    <message>
        <source>%1 does not exist; dump --each writes into an existing folder.</source>
        <translation>%1 不存在；dump --each 只能写入已有的文件夹。</translation>
    </message>
    <message>
        <source>%1 cannot take the dumps; the batch ends.</source>
        <translation>%1 无法存放转储；本批结束。</translation>
    </message>
</context>
<context>
    <name>DumpThread</name>
    <message>
        <source>Cannot write %1: %2.</source>
        <translation>无法写入 %1：%2。</translation>
    </message>
    <message>
        <source>FILE: </source>
        <translation>文件：</translation>
    </message>
    <message>
        <source>Can not open device.</source>
        <translation>无法打开设备。</translation>
    </message>
    <message>
        <source>Can not Detected Cartridge size.</source>
        <translation>无法检测卡带容量。</translation>
    </message>
    <message>
        <source>Dump rom success!</source>
        <translation>导出 ROM 成功！</translation>
    </message>
    <message>
        <source>Dump rom fail!</source>
        <translation>导出 ROM 失败！</translation>
    </message>
    <message>
        <source>Cartridge size: %1KB (from the game database).</source>
        <translation>卡带容量：%1KB（来自游戏数据库）。</translation>
    </message>
    <message>
        <source>Cartridge size: %1KB (from the cartridge&apos;s flash chip).</source>
        <translation>卡带容量：%1KB（来自卡带的闪存芯片）。</translation>
    </message>
    <message>
        <source>Cartridge size: %1KB (the chip is not recognised; reading the largest cartridge size).</source>
        <translation>卡带容量：%1KB（无法识别芯片，按最大卡带容量读取）。</translation>
    </message>
    <message>
        <source>Cartridge size: %1KB (the cartridge&apos;s data does not confirm its chip&apos;s size; reading the largest cartridge size).</source>
        <translation>卡带容量：%1KB（卡带数据未能证实芯片的容量，按最大卡带容量读取）。</translation>
    </message>
    <message>
        <source>Reading the cartridge stopped at address 0x%1.</source>
        <translation>读取卡带在地址 0x%1 处中断。</translation>
    </message>
    <message>
        <source>Image CRC-32: %1, SHA-1: %2, a known good dump: &quot;%3&quot;.</source>
        <translation>镜像 CRC-32：%1，SHA-1：%2，是已知的完好镜像：“%3”。</translation>
    </message>
    <message>
        <source>Image CRC-32: %1, SHA-1: %2, not a known good dump; the CRC-32 matches the database entry &quot;%3&quot;.</source>
        <translation>镜像 CRC-32：%1，SHA-1：%2，不是已知的完好镜像；CRC-32 与数据库条目“%3”相符。</translation>
    </message>
    <message>
        <source>Image CRC-32: %1, SHA-1: %2, not a known good dump and not in the game database.</source>
        <translation>镜像 CRC-32：%1，SHA-1：%2，不是已知的完好镜像，也不在游戏数据库中。</translation>
    </message>
    <message>
        <source>unavailable</source>
        <translation>无法计算</translation>
    </message>
    <message>
        <source>Not a known good dump: reading the cartridge a second time to compare.</source>
        <translation>不是已知的完好镜像：再次读取卡带以进行比较。</translation>
    </message>
    <message>
        <source>The second read matched the first.</source>
        <translation>第二次读取与第一次一致。</translation>
    </message>
    <message>
        <source>The second read differed in %1 of %2 windows; each was read again until a read agreed with the first.</source>
        <translation>第二次读取在 %2 个窗口中有 %1 个与第一次不同；这些窗口已重新读取，直到有一次读取与第一次一致。</translation>
    </message>
    <message>
        <source>The cartridge changed while it was read: it was pulled or swapped, or its contacts are bad. Reseat the cartridge, clean its contacts and dump again; no file was written.</source>
        <translation>读取过程中卡带发生了变化：卡带被拔出或更换，或其触点接触不良。请重新插好卡带、清洁其触点后重新转储；未写入任何文件。</translation>
    </message>
    <message>
        <source>The cartridge reads differently every time at address 0x%1: clean its contacts and try again. No file was written.</source>
        <translation>卡带在地址 0x%1 处每次读取的结果都不同：请清洁卡带触点后重试。未写入任何文件。</translation>
    </message>
    <message>
        <source>The cartridge did not read the same twice; no file was written.</source>
        <translation>卡带两次读取的数据不一致，未写入任何文件。</translation>
    </message>
    <message>
        <source>Same as %1, already backed up.</source>
        <translation>与 %1 相同，已经备份过。</translation>
    </message>
    <message>
        <source>The cartridge reads as all 0xFF: no cartridge is inserted, or it is erased. Reseat the cartridge, clean its contacts and try again; no file was written.</source>
        <translation>卡带读出的数据全是 0xFF：没有插入卡带，或卡带已被擦除。请重新插好卡带、清洁其触点后再试；未写入任何文件。</translation>
    </message>
    <message>
        <source>The cartridge reads as all 0x00: it is not seated. Reseat the cartridge, clean its contacts and try again; no file was written.</source>
        <translation>卡带读出的数据全是 0x00：卡带没有插好。请重新插好卡带、清洁其触点后再试；未写入任何文件。</translation>
    </message>
    <message>
        <source>The cartridge reads as 0x%1 throughout: no data came from it. Reseat the cartridge, clean its contacts and try again; no file was written.</source>
        <translation>卡带读出的数据全是 0x%1：没有从卡带读到数据。请重新插好卡带、清洁其触点后再试；未写入任何文件。</translation>
    </message>
    <message>
        <source>%1 was created by another program during the dump and is kept; the image was written to %2.</source>
        <translation>导出期间另一个程序创建了 %1，该文件已保留；镜像已写入 %2。</translation>
    </message>
    <message>
        <source>The file name is the game database&apos;s, but the image is not a known good dump and its CRC-32 is not the database&apos;s.</source>
        <translation>文件名取自游戏数据库，但该镜像不是已知的良好转储，其 CRC-32 也与数据库不符。</translation>
    </message>
    <message>
        <source>Dump stopped; no file was written.</source>
        <translation>导出已停止；未写入任何文件。</translation>
    </message>
    <message>
        <source>Cannot read %1: %2.</source>
        <translation>无法读取 %1：%2。</translation>
    </message>
</context>
<context>
    <name>FileReason</name>
    <message>
        <source>Is a folder</source>
        <translation>是一个文件夹</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>Symbolic link to a missing file</source>
        <translation>指向不存在的文件的符号链接</translation>
    </message>
    <message>
        <source>The adapter&apos;s volume has no such file</source>
        <translation>适配器的卷上没有此文件</translation>
    </message>
    <message>
        <source>The adapter&apos;s volume takes no other files</source>
        <translation>适配器的卷不接受其他文件</translation>
    </message>
    <message>
        <source>Is a symbolic link</source>
        <translation>是一个符号链接</translation>
    </message>
    <message>
        <source>Symbolic link in a shared folder, owned by neither the folder&apos;s owner nor this user</source>
        <translation>共享文件夹中的符号链接，其所有者既不是该文件夹的所有者，也不是当前用户</translation>
    </message>
    <message>
        <source>File in a shared folder that only its owner or the folder&apos;s owner may replace</source>
        <translation>共享文件夹中的文件，只有其所有者或该文件夹的所有者可以替换</translation>
    </message>
</context>
<context>
    <name>FlashThread</name>
    <message>
        <source>This is an official cartridge: its game is protected and cannot be flashed.</source>
        <translation>这是一盘正版卡带：其游戏受保护，无法烧录。</translation>
    </message>
    <message>
        <source>Cannot read %1: %2.</source>
        <translation>无法读取 %1：%2。</translation>
    </message>
    <message>
        <source>The ROM file %1 is empty.</source>
        <translation>ROM 文件 %1 是空的。</translation>
    </message>
    <message>
        <source>Can not open device.</source>
        <translation>无法打开设备。</translation>
    </message>
    <message>
        <source>Can not found flash cart.</source>
        <translation>未找到烧录卡。</translation>
    </message>
    <message>
        <source>open rom file error.</source>
        <translation>打开 ROM 文件出错。</translation>
    </message>
    <message>
        <source>Flashing cartridge,please wait ...</source>
        <translation>正在烧录卡带，请稍候……</translation>
    </message>
    <message>
        <source>FILE: </source>
        <translation>文件：</translation>
    </message>
    <message>
        <source>SIZE: </source>
        <translation>大小：</translation>
    </message>
    <message>
        <source>Cartridge is not empty,please wait erase...</source>
        <translation>卡带不是空的，请等待擦除……</translation>
    </message>
    <message>
        <source>Erase finish. Time: </source>
        <translation>擦除完成。用时：</translation>
    </message>
    <message>
        <source>s</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Flash finished. Time: </source>
        <translation>烧录完成。用时：</translation>
    </message>
    <message>
        <source>The adapter did not take a command.</source>
        <translation>适配器未接受命令。</translation>
    </message>
    <message>
        <source>Nothing was written; the cartridge is unchanged.</source>
        <translation>未写入任何内容；卡带未被改动。</translation>
    </message>
    <message>
        <source>The cartridge is only partly written and must be flashed again before use.</source>
        <translation>卡带只写入了一部分，使用前必须重新烧录。</translation>
    </message>
    <message>
        <source>The ROM file is larger than 4 MiB and does not fit a cartridge.</source>
        <translation>ROM 文件大于 4 MiB，卡带容纳不下。</translation>
    </message>
    <message>
        <source>The ROM file could not be read whole (%1 of %2 bytes); nothing was erased.</source>
        <translation>无法完整读取 ROM 文件（已读 %1 字节，共 %2 字节）；未擦除任何内容。</translation>
    </message>
    <message>
        <source>Erase did not finish.</source>
        <translation>擦除未能完成。</translation>
    </message>
    <message>
        <source>Comparing the cartridge with the image...</source>
        <translation>正在将卡带与映像比较...</translation>
    </message>
    <message>
        <source>The cartridge could not be read at address 0x%1; nothing was written.</source>
        <translation>无法读取卡带地址 0x%1 处的内容；未写入任何内容。</translation>
    </message>
    <message>
        <source>Sectors already holding the image: %1; programmed without erase: %2; erased and programmed: %3; bytes sent: %4.</source>
        <translation>已与映像相同的扇区：%1；未擦除直接写入的扇区：%2；已擦除并写入的扇区：%3；已发送字节：%4。</translation>
    </message>
    <message>
        <source>Sector at 0x%1 did not take; writing it again (try %2 of %3).</source>
        <translation>地址 0x%1 处的扇区未能写入；正在重新写入（第 %2 次，共 %3 次）。</translation>
    </message>
    <message>
        <source>The cartridge's flash may be worn there: the sector did not take in %1 tries.</source>
        <translation>卡带的闪存在该处可能已经磨损：该扇区尝试 %1 次均未能写入。</translation>
    </message>
    <message>
        <source>Flash stopped before anything was written; the cartridge is unchanged.</source>
        <translation>烧录在写入任何内容之前已停止；卡带未被改动。</translation>
    </message>
    <message>
        <source>Flash stopped: the cartridge is only partly written and must be flashed again before use.</source>
        <translation>烧录已停止：卡带只写入了一部分，使用前必须重新烧录。</translation>
    </message>
    <message>
        <source>Flash stopped before the cartridge was read back; flash it again before use.</source>
        <translation>烧录在读回校验卡带之前已停止；使用前请重新烧录。</translation>
    </message>
    <message>
        <source>Verify failed at address 0x%1.</source>
        <translation>校验失败，地址 0x%1。</translation>
    </message>
    <message>
        <source>Verify finished. Time: </source>
        <translation>校验完成。用时：</translation>
    </message>
    <message>
        <source>Cannot write %1: %2.</source>
        <translation>无法写入 %1：%2。</translation>
    </message>
    <message>
        <source>The ROM file changed while it was read; nothing was erased.</source>
        <translation>读取 ROM 文件期间该文件发生了变化；未擦除任何内容。</translation>
    </message>
</context>
<context>
    <name>Gui</name>
    <message>
        <source>A save job is being stopped before the session ends.</source>
        <translation>正在停止存档任务，之后会话才会结束。</translation>
    </message>
    <message>
        <source>Back up save…</source>
        <translation>备份存档…</translation>
    </message>
    <message>
        <source>Restore save…</source>
        <translation>恢复存档…</translation>
    </message>
    <message>
        <source>Back up save</source>
        <translation>备份存档</translation>
    </message>
    <message>
        <source>Restore save</source>
        <translation>恢复存档</translation>
    </message>
    <message>
        <source>NGP save (*.ngf)</source>
        <translation>NGP 存档 (*.ngf)</translation>
    </message>
    <message>
        <source>Save data</source>
        <translation>存档</translation>
    </message>
    <message>
        <source>%1 was not made from %2. Restore it anyway?</source>
        <translation>%1 不是由 %2 生成的。仍要恢复吗？</translation>
    </message>
    <message>
        <source>A save backup is running. Stop it and quit?
The save file is then not written.</source>
        <translation>正在备份存档。要停止并退出吗？
这样将不会写入存档文件。</translation>
    </message>
    <message>
        <source>A save restore is running. Stop it and quit?
The save sectors may then be only partly written; the copy made before the restore holds what they held.</source>
        <translation>正在恢复存档。要停止并退出吗？
存档扇区可能只写入了一部分；恢复前制作的副本保存着它们原先的内容。</translation>
    </message>
    <message>
        <source>Official cartridge: the status of its sectors could not be read.</source>
        <translation>正版卡带：无法读取其扇区的保护状态。</translation>
    </message>
    <message>
        <source>Official cartridge: every sector is protected; it holds no save.</source>
        <translation>正版卡带：所有扇区均受保护；其中没有存档。</translation>
    </message>
    <message>
        <source>Official cartridge: its save is in %1.</source>
        <translation>正版卡带：其存档位于 %1。</translation>
    </message>
    <message>
        <source>%1 was not made by the simulator, or by an earlier version without its marker: it is only read, and what is written to the cartridge stays in memory until the program ends.</source>
        <translation>%1 不是模拟器创建的，或由尚无标记的早期版本创建：它只会被读取，写入卡带的内容只保留在内存中，直到程序结束。</translation>
    </message>
    <message>
        <source>%1 cannot be written (%2): it is only read, and what is written to the cartridge stays in memory until the program ends.</source>
        <translation>%1 无法写入（%2）：它只会被读取，写入卡带的内容只保留在内存中，直到程序结束。</translation>
    </message>
    <message>
        <source>The adapter is in use by another Kestrel job (process %1).</source>
        <translation>适配器正被另一个 Kestrel 任务使用（进程 %1）。</translation>
    </message>
    <message>
        <source>The adapter is in use by another Kestrel job.</source>
        <translation>适配器正被另一个 Kestrel 任务使用。</translation>
    </message>
    <message>
        <source>Kestrel 1.0 build 160914</source>
        <translation>Kestrel 1.0 构建 160914</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Dump</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Flash</source>
        <translation>烧录</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Press &lt;span style=&quot;color:#FFE500;&quot;&gt;&lt;strong&gt;Info&lt;/strong&gt;&lt;/span&gt;  to show cartridge info !</source>
        <translation>按 &lt;span style=&quot;color:#FFE500;&quot;&gt;&lt;strong&gt;信息&lt;/strong&gt;&lt;/span&gt;  显示卡带信息！</translation>
    </message>
    <message>
        <source>Press &lt;span style=&quot;color:#FFE500;&quot;&gt;&lt;strong&gt;Dump&lt;/strong&gt;&lt;/span&gt;  to dump cartridge rom !</source>
        <translation>按 &lt;span style=&quot;color:#FFE500;&quot;&gt;&lt;strong&gt;导出&lt;/strong&gt;&lt;/span&gt;  导出卡带 ROM！</translation>
    </message>
    <message>
        <source>Press &lt;span style=&quot;color:#FFE500;&quot;&gt;&lt;strong&gt;Flash&lt;/strong&gt;&lt;/span&gt;  to flash cartridge !</source>
        <translation>按 &lt;span style=&quot;color:#FFE500;&quot;&gt;&lt;strong&gt;烧录&lt;/strong&gt;&lt;/span&gt;  烧录卡带！</translation>
    </message>
    <message>
        <source>&gt;Failure!</source>
        <translation>&gt;失败！</translation>
    </message>
    <message>
        <source>&gt;Success!</source>
        <translation>&gt;成功！</translation>
    </message>
    <message>
        <source>Get ROM File.</source>
        <translation>选择 ROM 文件。</translation>
    </message>
    <message>
        <source>ROM File.</source>
        <translation>ROM 文件。</translation>
    </message>
    <message>
        <source>NGP Roms (*.ngp *.ngpc *.ngc)</source>
        <translation>NGP ROM 文件 (*.ngp *.ngpc *.ngc)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>所有文件 (*.*)</translation>
    </message>
    <message>
        <source>A Dump is running. Stop it and quit?
The image file is then not written.</source>
        <translation>正在导出。要停止并退出吗？
这样将不会写入映像文件。</translation>
    </message>
    <message>
        <source>A Flash is running. Stop it and quit?
Unless it is still comparing, the cartridge is then only partly written and must be flashed again before use.</source>
        <translation>正在烧录。要停止并退出吗？
除非仍在比较阶段，否则卡带将只写入一部分，使用前必须重新烧录。</translation>
    </message>
    <message>
        <source>A Dump is being stopped before the session ends.</source>
        <translation>正在停止导出，随后结束会话。</translation>
    </message>
    <message>
        <source>A Flash is being stopped before the session ends.</source>
        <translation>正在停止烧录，随后结束会话。</translation>
    </message>
    <message>
        <source>Usage: %1 [options]</source>
        <translation>用法：%1 [选项]</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>选项：</translation>
    </message>
    <message>
        <source>Displays this help.</source>
        <translation>显示此帮助。</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>显示版本信息。</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>未知选项“%1”。</translation>
    </message>
    <message>
        <source>Can not found device.</source>
        <translation>未找到设备。</translation>
    </message>
    <message>
        <source>--Device information--</source>
        <translation>--设备信息--</translation>
    </message>
    <message>
        <source>Device: </source>
        <translation>设备：</translation>
    </message>
    <message>
        <source>Can not Detected Cartridge info.</source>
        <translation>无法检测卡带信息。</translation>
    </message>
    <message>
        <source>--Flash cart information--</source>
        <translation>--烧录卡信息--</translation>
    </message>
    <message>
        <source>Flash type: Juniper.</source>
        <translation>烧录卡类型：Juniper。</translation>
    </message>
    <message>
        <source>Flash type: Marlow V1.</source>
        <translation>烧录卡类型：Marlow V1。</translation>
    </message>
    <message>
        <source>Flash size: 32mbit.</source>
        <translation>烧录卡容量：32mbit。</translation>
    </message>
    <message>
        <source>Can not detected cartridge info
</source>
        <translation>无法检测卡带信息
</translation>
    </message>
    <message>
        <source>--Game cart information--</source>
        <translation>--游戏卡带信息--</translation>
    </message>
    <message>
        <source>Description: </source>
        <translation>描述：</translation>
    </message>
    <message>
        <source>Title: </source>
        <translation>标题：</translation>
    </message>
    <message>
        <source>SIZE: </source>
        <translation>大小：</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>System: </source>
        <translation>系统：</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>彩色</translation>
    </message>
    <message>
        <source>Monochrome</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>nothing that could be read (no adapter or no cartridge)</source>
        <translation>无法读取的内容（没有适配器或没有卡带）</translation>
    </message>
    <message>
        <source>no game (no cartridge header)</source>
        <translation>没有游戏（没有卡带头）</translation>
    </message>
    <message>
        <source>a game without a title</source>
        <translation>一个没有标题的游戏</translation>
    </message>
    <message>
        <source>the game &quot;%1&quot;</source>
        <translation>游戏“%1”</translation>
    </message>
    <message>
        <source>This file has no cartridge header; the console will not start it. Erase the cartridge and write it anyway?</source>
        <translation>此文件没有卡带头，游戏机将无法启动它。仍要擦除卡带并写入吗？</translation>
    </message>
    <message>
        <source>Flash the file %1?
The cartridge now holds %2. It will be erased.</source>
        <translation>烧录文件 %1 吗？
卡带中现有%2，它将被擦除。</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
要替换它吗？</translation>
    </message>
    <message>
        <source>Reads and writes NEO GEO Pocket cartridges through the USB adapter.</source>
        <translation>通过 USB 适配器读写 NEO GEO Pocket 卡带。</translation>
    </message>
    <message>
        <source>Use the adapter volume mounted at &lt;DIR&gt;, without a scan.</source>
        <translation>使用挂载在 &lt;DIR&gt; 的适配器卷，不进行扫描。</translation>
    </message>
    <message>
        <source>Use a simulated adapter holding a demo cartridge; --simulate=CART uses the cartridge file CART (created erased when missing, kept up to date; a file the simulator did not make is only read).</source>
        <translation>使用装有演示卡带的模拟适配器；--simulate=CART 使用卡带文件 CART（不存在时创建为已擦除状态，并保持更新；不是模拟器创建的文件只读取）。</translation>
    </message>
    <message>
        <source>Cannot use the adapter&apos;s file %1: %2. Nothing was sent.</source>
        <translation>无法使用适配器的文件 %1：%2。未发送任何内容。</translation>
    </message>
    <message>
        <source>Plug the adapter in and make sure its volume (the label begins with NGP) is mounted and writable, or name it with --device.</source>
        <translation>请插入适配器，并确认其卷（卷标以 NGP 开头）已挂载且可写，或用 --device 指定它。</translation>
    </message>
    <message>
        <source>No adapter at %1: the folder cannot be used (%2).</source>
        <translation>%1 处没有适配器：无法使用该文件夹（%2）。</translation>
    </message>
    <message>
        <source>No adapter at %1: its label %2 does not begin with NGP.</source>
        <translation>%1 处没有适配器：其卷标 %2 不以 NGP 开头。</translation>
    </message>
    <message>
        <source>No adapter at %1: its file %2 cannot be read (%3).</source>
        <translation>%1 处没有适配器：无法读取其文件 %2（%3）。</translation>
    </message>
    <message>
        <source>No adapter at %1: its file %2 holds no adapter identification.</source>
        <translation>%1 处没有适配器：其文件 %2 中没有适配器的识别信息。</translation>
    </message>
    <message>
        <source>Check the folder given with --device: it must be the adapter's volume, mounted and writable.</source>
        <translation>请检查 --device 指定的文件夹：它必须是适配器的卷，且已挂载并可写。</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>There is no display to show the window on; kestrel-cli works without one.</source>
        <translation>没有可显示窗口的显示器；kestrel-cli 无需显示器即可使用。</translation>
    </message>
    <message>
        <source>Plug the adapter in, wait until its drive appears, and check that its label begins with NGP.</source>
        <translation>请插入适配器，等待其驱动器出现，并确认其卷标以 NGP 开头。</translation>
    </message>
    <message>
        <source>No adapter was found. Plug the adapter in, wait until its drive appears, and check that its label begins with NGP; then try again.

Or choose the adapter&apos;s folder, for as long as the program runs.</source>
        <translation>未找到适配器。请插入适配器，等待其驱动器出现，并确认其卷标以 NGP 开头，然后重试。

也可以选择适配器的文件夹，在程序运行期间一直使用。</translation>
    </message>
    <message>
        <source>Choose the adapter&apos;s folder…</source>
        <translation>选择适配器的文件夹…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>The adapter&apos;s folder</source>
        <translation>适配器的文件夹</translation>
    </message>
    <message>
        <source>Drive %1 is not the adapter: it cannot be used (%2).</source>
        <translation>驱动器 %1 不是适配器：无法使用（%2）。</translation>
    </message>
    <message>
        <source>Drive %1 is not the adapter: its label %2 does not begin with NGP.</source>
        <translation>驱动器 %1 不是适配器：其卷标 %2 不以 NGP 开头。</translation>
    </message>
    <message>
        <source>Drive %1 is not the adapter: its file %2 cannot be read (%3).</source>
        <translation>驱动器 %1 不是适配器：无法读取其文件 %2（%3）。</translation>
    </message>
    <message>
        <source>Drive %1 is not the adapter: its file %2 holds no adapter identification.</source>
        <translation>驱动器 %1 不是适配器：其文件 %2 不含适配器标识。</translation>
    </message>
    <message>
        <source>Check the drive given with --device: it must be the adapter&apos;s, plugged in and writable.</source>
        <translation>请检查 --device 指定的驱动器：它必须是适配器的驱动器，已插入且可写。</translation>
    </message>
    <message>
        <source>The report has not stopped: the adapter does not answer.
Quit now? The report changes nothing.</source>
        <translation>报告尚未停止：适配器没有响应。
现在退出吗？报告不会改变任何内容。</translation>
    </message>
    <message>
        <source>The catalogue harrow_chs.qm was not used for a text it does not translate faithfully; that text is shown in English.</source>
        <translation>目录 harrow_chs.qm 中有一条文本的译文与原文不符，未使用该译文；此文本以英文显示。</translation>
    </message>
    <message>
        <source>Print the adapter&apos;s firmware line (&quot;FW:...&quot;) on standard output each time the adapter is looked for; so does KESTREL_VERBOSE=1.</source>
        <translation>每次查找适配器时，在标准输出上打印适配器的固件行（“FW:...”）；设置 KESTREL_VERBOSE=1 亦可。</translation>
    </message>
    <message>
        <source>The Dump has not stopped: the adapter or a file does not answer.
Quit now? No image file is written.</source>
        <translation>导出尚未停止：适配器或某个文件没有响应。
立即退出？不会写入映像文件。</translation>
    </message>
    <message>
        <source>The Flash has not stopped: the adapter or a file does not answer.
Quit now? Unless it was still comparing, the cartridge is only partly written and must be flashed again before use.</source>
        <translation>烧录尚未停止：适配器或某个文件没有响应。
立即退出？除非仍在比较阶段，否则卡带只写入了一部分，使用前必须重新烧录。</translation>
    </message>
    <message>
        <source>Quit now</source>
        <translation>立即退出</translation>
    </message>
    <message>
        <source>Wait</source>
        <translation>等待</translation>
    </message>
    <message>
        <source>The save data job has not stopped: the adapter or a file does not answer.
Quit now?</source>
        <translation>存档数据任务尚未停止：适配器或文件没有响应。
现在退出吗？</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Reading again</source>
        <translation>再次读取</translation>
    </message>
    <message>
        <source>Comparing</source>
        <translation>比较</translation>
    </message>
    <message>
        <source>Erasing</source>
        <translation>擦除</translation>
    </message>
    <message>
        <source>Programming</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>Verifying</source>
        <translation>校验</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <translation>%1 %2%</translation>
    </message>
    <message>
        <source>%1 %2% - %3 left</source>
        <translation>%1 %2% - 剩余 %3</translation>
    </message>
</context>
<context>
    <name>Identify</name>
    <message>
        <source>File: %1</source>
        <translation>文件：%1</translation>
    </message>
    <message>
        <source>Cannot read the file: %1.</source>
        <translation>无法读取该文件：%1。</translation>
    </message>
    <message>
        <source>Size: %1 bytes</source>
        <translation>大小：%1 字节</translation>
    </message>
    <message>
        <source>Larger than %1 MiB: no cartridge image is that large.</source>
        <translation>大于 %1 MiB：没有这么大的卡带镜像。</translation>
    </message>
    <message>
        <source>Larger than the largest cartridge (%1 MiB): no cartridge holds all of it.</source>
        <translation>大于最大的卡带（%1 MiB）：没有卡带能容纳全部内容。</translation>
    </message>
    <message>
        <source>The file could not be read whole (%1 of %2 bytes).</source>
        <translation>无法完整读取该文件（%2 字节中读到 %1 字节）。</translation>
    </message>
    <message>
        <source>CRC-32: %1</source>
        <translation>CRC-32：%1</translation>
    </message>
    <message>
        <source>SHA-1: %1</source>
        <translation>SHA-1：%1</translation>
    </message>
    <message>
        <source>unavailable</source>
        <translation>无法计算</translation>
    </message>
    <message>
        <source>A known good dump: &quot;%1&quot;.</source>
        <translation>已知的完好镜像：“%1”。</translation>
    </message>
    <message>
        <source>Not a known good dump; the CRC-32 of the whole image matches the game database entry &quot;%1&quot;.</source>
        <translation>不是已知的完好镜像；整个镜像的 CRC-32 与游戏数据库条目“%1”相符。</translation>
    </message>
    <message>
        <source>Not a known good dump; the CRC-32 of its first 1024 bytes matches the game database entry &quot;%1&quot;.</source>
        <translation>不是已知的完好镜像；其前 1024 字节的 CRC-32 与游戏数据库条目“%1”相符。</translation>
    </message>
    <message>
        <source>Not a known good dump and not in the game database.</source>
        <translation>不是已知的完好镜像，也不在游戏数据库中。</translation>
    </message>
    <message>
        <source>An overdump of %1: its first %2 KiB are the known good dump.</source>
        <translation>%1 的过量导出：其前 %2 KiB 即是已知的完好镜像。</translation>
    </message>
    <message>
        <source>Shorter than %1&apos;s %2 KiB.</source>
        <translation>比 %1 的 %2 KiB 短。</translation>
    </message>
    <message>
        <source>No cartridge header.</source>
        <translation>没有卡带头。</translation>
    </message>
    <message>
        <source>Header: title &quot;%1&quot;, Color cartridge.</source>
        <translation>卡带头：标题“%1”，彩色卡带。</translation>
    </message>
    <message>
        <source>Header: title &quot;%1&quot;, monochrome cartridge.</source>
        <translation>卡带头：标题“%1”，黑白卡带。</translation>
    </message>
</context>
<context>
    <name>SectorMap</name>
    <message>
        <source>Chip %1</source>
        <translation>芯片 %1</translation>
    </message>
    <message>
        <source>Sector map</source>
        <translation>扇区图</translation>
    </message>
    <message>
        <source>not looked at</source>
        <translation>未查看</translation>
    </message>
    <message>
        <source>read</source>
        <translation>已读取</translation>
    </message>
    <message>
        <source>blank</source>
        <translation>空白</translation>
    </message>
    <message>
        <source>held the image</source>
        <translation>已含映像</translation>
    </message>
    <message>
        <source>programmed without erase</source>
        <translation>未擦除即编程</translation>
    </message>
    <message>
        <source>erased and programmed</source>
        <translation>已擦除并编程</translation>
    </message>
    <message>
        <source>written again</source>
        <translation>已重写</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>not covered</source>
        <translation>映像未覆盖</translation>
    </message>
    <message>
        <source>protected</source>
        <translation>受保护</translation>
    </message>
    <message>
        <source>save sector</source>
        <translation>存档扇区</translation>
    </message>
    <message>
        <source>Chip %1, 0x%2 to 0x%3, %4 KiB: %5</source>
        <translation>芯片 %1，0x%2 至 0x%3，%4 KiB：%5</translation>
    </message>
    <message>
        <source>Chip %1: %2
</source>
        <translation>芯片 %1：%2
</translation>
    </message>
</context>
<context>
    <name>UpFWThread</name>
    <message>
        <source>Do not cancel update, It&apos;s dangerous.</source>
        <translation>请勿取消更新，这很危险。</translation>
    </message>
</context>
<context>
    <name>SaveData</name>
    <message>
        <source>The save was not backed up.</source>
        <translation>存档未备份。</translation>
    </message>
    <message>
        <source>Every sector of this cartridge is protected: it holds no save.</source>
        <translation>此卡带的所有扇区均受保护：其中没有存档。</translation>
    </message>
    <message>
        <source>Save sectors: %1.</source>
        <translation>存档扇区：%1。</translation>
    </message>
    <message>
        <source>This cartridge holds no save.</source>
        <translation>此卡带中没有存档。</translation>
    </message>
    <message>
        <source>This is a flash cartridge: every sector is writable, so the save cannot be told from the game: give the image the cartridge was flashed with as --rom FILE, or Dump the whole cartridge.</source>
        <translation>这是一盘闪存卡带：每个扇区都可写入，因此无法区分存档与游戏：请用 --rom FILE 给出烧录此卡带时所用的映像，或导出整盘卡带。</translation>
    </message>
    <message>
        <source>The cartridge holds exactly the image %1: no save.</source>
        <translation>卡带内容与映像 %1 完全相同：没有存档。</translation>
    </message>
    <message>
        <source>Save sectors (those that differ from %1): %2.</source>
        <translation>存档扇区（与 %1 不同的扇区）：%2。</translation>
    </message>
    <message>
        <source>%1 has no free name for this save.</source>
        <translation>%1 中已没有可用于此存档的名称。</translation>
    </message>
    <message>
        <source>Save file: %1</source>
        <translation>存档文件：%1</translation>
    </message>
    <message>
        <source>Save file size: %1 bytes, CRC-32: %2.</source>
        <translation>存档文件大小：%1 字节，CRC-32：%2。</translation>
    </message>
    <message>
        <source>Save backed up.</source>
        <translation>存档已备份。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s chip did not answer its identification; nothing was written. Reseat the cartridge and try again.</source>
        <translation>卡带的芯片未响应识别命令；未写入任何内容。请重新插好卡带后再试。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s chip (codes 0x%1 0x%2) is of a size this program has no sector map for, so its save cannot be found; nothing was written.</source>
        <translation>卡带芯片（代码 0x%1 0x%2）的容量没有对应的扇区表，因此找不到其存档；未写入任何内容。</translation>
    </message>
    <message>
        <source>The cartridge did not return to read mode after its identification; nothing was written. Reseat the cartridge and try again.</source>
        <translation>卡带在识别后未回到读取模式；未写入任何内容。请重新插好卡带后再试。</translation>
    </message>
    <message>
        <source>Stopped; nothing was written.</source>
        <translation>已停止；未写入任何内容。</translation>
    </message>
    <message>
        <source>The cartridge changed while its save was read: it was pulled or swapped, or its contacts are bad. Reseat the cartridge and try again; nothing was written.</source>
        <translation>读取存档时卡带发生了变化：卡带被拔出或更换，或其触点接触不良。请重新插好卡带后再试；未写入任何内容。</translation>
    </message>
    <message>
        <source>The cartridge changed while its save was written: it was pulled or swapped.</source>
        <translation>写入存档时卡带发生了变化：卡带被拔出或更换。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s header could not be read; nothing was written.</source>
        <translation>无法读取卡带头；未写入任何内容。</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 是空文件。</translation>
    </message>
    <message>
        <source>%1 is larger than any save file.</source>
        <translation>%1 比任何存档文件都大。</translation>
    </message>
    <message>
        <source>%1 could not be read whole.</source>
        <translation>无法完整读取 %1。</translation>
    </message>
    <message>
        <source>%1 is not an .ngf save file: it does not begin with 0x0053.</source>
        <translation>%1 不是 .ngf 存档文件：其开头不是 0x0053。</translation>
    </message>
    <message>
        <source>%1 gives its length as %2 bytes, but it holds a different number.</source>
        <translation>%1 声明其长度为 %2 字节，但实际字节数不同。</translation>
    </message>
    <message>
        <source>%1 holds no block of save data.</source>
        <translation>%1 中没有任何存档数据块。</translation>
    </message>
    <message>
        <source>%1: block %2 of %3 runs past the end of the file.</source>
        <translation>%1：第 %2 块（共 %3 块）超出了文件末尾。</translation>
    </message>
    <message>
        <source>%1 holds bytes after its last block.</source>
        <translation>%1 在最后一块之后还有多余的字节。</translation>
    </message>
    <message>
        <source>%1: block %2 does not lie within the cartridge&apos;s chips.</source>
        <translation>%1：第 %2 块不在卡带芯片的范围内。</translation>
    </message>
    <message>
        <source>%1: block %2 does not cover whole sectors.</source>
        <translation>%1：第 %2 块没有覆盖完整的扇区。</translation>
    </message>
    <message>
        <source>%1: block %2 overlaps block %3.</source>
        <translation>%1：第 %2 块与第 %3 块重叠。</translation>
    </message>
    <message>
        <source>%1 is too short to be a save file.</source>
        <translation>%1 太短，不是存档文件。</translation>
    </message>
    <message>
        <source>%1: block %2 does not cover whole sectors of this cartridge.</source>
        <translation>%1：第 %2 块没有覆盖此卡带的完整扇区。</translation>
    </message>
    <message>
        <source>%1: block %2 covers the protected sector at 0x%3, which holds the game, not its save.</source>
        <translation>%1：第 %2 块覆盖了 0x%3 处受保护的扇区，该扇区存放的是游戏而非存档。</translation>
    </message>
    <message>
        <source>%1: block %2 covers the sector at 0x%3, which holds the image %4.</source>
        <translation>%1：第 %2 块覆盖了 0x%3 处的扇区，该扇区存放着映像 %4 的内容。</translation>
    </message>
    <message>
        <source>%1: block %2 does not lie within this cartridge&apos;s chips.</source>
        <translation>%1：第 %2 块不在此卡带芯片的范围内。</translation>
    </message>
    <message>
        <source>what could not be read</source>
        <translation>无法读取的内容</translation>
    </message>
    <message>
        <source>the file&apos;s save</source>
        <translation>文件中的存档</translation>
    </message>
    <message>
        <source>what it held before</source>
        <translation>原先的内容</translation>
    </message>
    <message>
        <source>nothing (it is erased)</source>
        <translation>空（已擦除）</translation>
    </message>
    <message>
        <source>neither the file&apos;s save nor what it held before</source>
        <translation>既不是文件中的存档，也不是原先的内容</translation>
    </message>
    <message>
        <source>The sector at 0x%1 now holds %2.</source>
        <translation>0x%1 处的扇区现在存放的是%2。</translation>
    </message>
    <message>
        <source>What these sectors held before the restore is in %1.</source>
        <translation>这些扇区在恢复前的内容保存在 %1。</translation>
    </message>
    <message>
        <source>The copy of what the save sectors hold now could not be written, so nothing was erased or written.</source>
        <translation>无法写入存档扇区当前内容的副本，因此未擦除、未写入任何内容。</translation>
    </message>
    <message>
        <source>What the save sectors held before: %1</source>
        <translation>存档扇区原先的内容：%1</translation>
    </message>
    <message>
        <source>Nothing was written to the cartridge.</source>
        <translation>未向卡带写入任何内容。</translation>
    </message>
    <message>
        <source>%1 was not made from %2; give --force to restore it anyway.</source>
        <translation>%1 不是由 %2 生成的；如仍要恢复，请加上 --force。</translation>
    </message>
    <message>
        <source>The cartridge already holds this save; nothing was written.</source>
        <translation>卡带中已是此存档；未写入任何内容。</translation>
    </message>
    <message>
        <source>Save restored: %1 sectors.</source>
        <translation>存档已恢复：%1 个扇区。</translation>
    </message>
    <message>
        <source>Restoring the save stopped.</source>
        <translation>存档恢复已停止。</translation>
    </message>
    <message>
        <source>The sector at 0x%1 did not take the save in %2 tries.</source>
        <translation>0x%1 处的扇区在 %2 次尝试中都未能写入存档。</translation>
    </message>
    <message>
        <source>A command did not reach the adapter while the sector at 0x%1 was written.</source>
        <translation>写入 0x%1 处的扇区时，有命令未能到达适配器。</translation>
    </message>
</context>
</TS>
