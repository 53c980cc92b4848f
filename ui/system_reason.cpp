#include "ui/system_reason.h"

#include <cerrno>

#include "generator/atomic_file.h"
#include "ui/qt_text.h"

namespace quorvel::ui {

QString SystemReasonText(int error)
{
    switch (error) {
    case ENOENT: return QStringLiteral("文件或文件夹不存在");
    case EACCES: return QStringLiteral("拒绝访问，没有权限");
    case EPERM: return QStringLiteral("不允许的操作");
    case ENOSPC: return QStringLiteral("磁盘空间不足");
    case EROFS: return QStringLiteral("只读文件系统");
    case EISDIR: return QStringLiteral("这是文件夹，不是文件");
    case ENOTDIR: return QStringLiteral("路径中有一项不是文件夹");
    case ENAMETOOLONG: return QStringLiteral("文件名太长");
    case EEXIST: return QStringLiteral("文件已存在");
    case EXDEV: return QStringLiteral("不能跨磁盘移动文件");
    case EIO: return QStringLiteral("读写磁盘出错");
    case EBUSY: return QStringLiteral("文件正被占用");
    case EFBIG: return QStringLiteral("文件太大");
    case ENXIO: return QStringLiteral("没有程序在读取这个管道");
    case EPIPE: return QStringLiteral("读取的程序已关闭管道");
    case ELOOP: return QStringLiteral("符号链接太多层或成环");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件太多");
    default: return ToQString(SystemReason(error));
    }
}

}  // namespace quorvel::ui
