<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
  <context>
    <name>ArchiveLookText</name>
    <message>
      <source>what the scan found inside archives cannot be read from the catalogue</source>
      <comment>найденное сканированием внутри архивов не удаётся прочитать из каталога</comment>
      <translation>найденное сканированием внутри архивов не удаётся прочитать из каталога</translation>
    </message>
    <message>
      <source>not an archive</source>
      <comment>не архив</comment>
      <translation>не архив</translation>
    </message>
    <message>
      <source>not listed: larger than %1</source>
      <comment>не прочитан: больше %1</comment>
      <translation>не прочитан: больше %1</translation>
    </message>
    <message>
      <source>damaged</source>
      <comment>повреждён</comment>
      <translation>повреждён</translation>
    </message>
    <message>
      <source>damaged: %1</source>
      <comment>повреждён: %1</comment>
      <translation>повреждён: %1</translation>
    </message>
    <message>
      <source>encrypted: only some entries could be listed</source>
      <comment>зашифрован: прочитана только часть содержимого</comment>
      <translation>зашифрован: прочитана только часть содержимого</translation>
    </message>
    <message>
      <source>cut at %1 entries</source>
      <comment>обрезан на %1 записях</comment>
      <translation>обрезан на %1 записях</translation>
    </message>
    <message>
      <source>unreadable</source>
      <comment>не читается</comment>
      <translation>не читается</translation>
    </message>
    <message>
      <source>unreadable: %1</source>
      <comment>не читается: %1</comment>
      <translation>не читается: %1</translation>
    </message>
    <message>
      <source>not listed completely: the scan was canceled</source>
      <comment>прочитан не полностью: сканирование было прервано</comment>
      <translation>прочитан не полностью: сканирование было прервано</translation>
    </message>
    <message>
      <source>not listed completely (status %1)</source>
      <comment>прочитан не полностью (состояние %1)</comment>
      <translation>прочитан не полностью (состояние %1)</translation>
    </message>
    <message>
      <source>Archive "%1": %2</source>
      <comment>Архив "%1": %2</comment>
      <translation>Архив "%1": %2</translation>
    </message>
    <message>
      <source>listed, 1 entry</source>
      <comment>прочитан, записей: 1</comment>
      <translation>прочитан, записей: 1</translation>
    </message>
    <message>
      <source>listed, %1 entries</source>
      <comment>прочитан, записей: %1</comment>
      <translation>прочитан, записей: %1</translation>
    </message>
  </context>
  <context>
    <name>CAboutDlg</name>
    <message>
      <source>About</source>
      <comment>О программе</comment>
      <translation>О программе</translation>
    </message>
    <message>
      <source>Visit on the Web</source>
      <comment>посетить страницу в Интернет</comment>
      <translation>посетить страницу в Интернет</translation>
    </message>
    <message>
      <source>Close</source>
      <comment>Закрыть</comment>
      <translation>Закрыть</translation>
    </message>
    <message>
      <source>Author</source>
      <comment>Автор</comment>
      <translation>Автор</translation>
    </message>
  </context>
  <context>
    <name>CAddressBar</name>
    <message>
      <source>Address</source>
      <comment>Адрес</comment>
      <translation>Адрес</translation>
    </message>
  </context>
  <context>
    <name>CDir</name>
    <message>
      <source>not a regular file</source>
      <comment>не обычный файл</comment>
      <translation>не обычный файл</translation>
    </message>
    <message>
      <source>changed while it was read</source>
      <comment>изменился во время чтения</comment>
      <translation>изменился во время чтения</translation>
    </message>
  </context>
  <context>
    <name>CDiskPage</name>
    <message>
      <source>Folders and files</source>
      <comment>Папки и файлы</comment>
      <translation>Папки и файлы</translation>
    </message>
    <message>
      <source>Total folders:</source>
      <comment>Всего папок:</comment>
      <translation>Всего папок:</translation>
    </message>
    <message>
      <source>files:</source>
      <comment>файлов:</comment>
      <translation>файлов:</translation>
    </message>
    <message>
      <source>&amp;Open</source>
      <comment>&amp;Открыть</comment>
      <translation>&amp;Открыть</translation>
    </message>
    <message>
      <source>&amp;Note...</source>
      <comment>&amp;Заметка...</comment>
      <translation>&amp;Заметка...</translation>
    </message>
    <message>
      <source>&amp;Property</source>
      <comment>&amp;Свойства</comment>
      <translation>&amp;Свойства</translation>
    </message>
    <message>
      <source>Columns</source>
      <comment>Столбцы</comment>
      <translation>Столбцы</translation>
    </message>
    <message>
      <source>Open from &amp;Disk</source>
      <comment>Открыть с &amp;диска</comment>
      <translation>Открыть с &amp;диска</translation>
    </message>
    <message>
      <source>Show in &amp;File Manager</source>
      <comment>Показать в &amp;файловом менеджере</comment>
      <translation>Показать в &amp;файловом менеджере</translation>
    </message>
    <message>
      <source>&amp;Previews</source>
      <comment>&amp;Миниатюры</comment>
      <translation>&amp;Миниатюры</translation>
    </message>
    <message>
      <source>Previews of the photos and videos instead of the list (Ctrl+Shift+P)</source>
      <comment>Миниатюры фотографий и видео вместо списка (Ctrl+Shift+P)</comment>
      <translation>Миниатюры фотографий и видео вместо списка (Ctrl+Shift+P)</translation>
    </message>
    <message>
      <source>Previews of folders and files</source>
      <comment>Миниатюры папок и файлов</comment>
      <translation>Миниатюры папок и файлов</translation>
    </message>
  </context>
  <context>
    <name>CDuplicatesPage</name>
    <message>
      <source>Files that are on the disks more than once: with the same content where both copies have a checksum, otherwise with the same name, size and modification date. Empty files are not counted as duplicates. Double-click a copy to go to it.</source>
      <comment>Файлы, которые есть на дисках больше одного раза: с одинаковым содержимым, если у обеих копий есть контрольная сумма, иначе с одинаковыми именем, размером и датой изменения. Пустые файлы дубликатами не считаются. Двойной щелчок по копии переходит к ней.</comment>
      <translation>Файлы, которые есть на дисках больше одного раза: с одинаковым содержимым, если у обеих копий есть контрольная сумма, иначе с одинаковыми именем, размером и датой изменения. Пустые файлы дубликатами не считаются. Двойной щелчок по копии переходит к ней.</translation>
    </message>
    <message>
      <source>e.g. 1M</source>
      <comment>например, 1M</comment>
      <translation>например, 1M</translation>
    </message>
    <message>
      <source>Bytes, or with K, M, G or T (powers of 1024); empty: every file but empty ones</source>
      <comment>Байты или с K, M, G, T (степени 1024); пусто: все файлы, кроме пустых</comment>
      <translation>Байты или с K, M, G, T (степени 1024); пусто: все файлы, кроме пустых</translation>
    </message>
    <message>
      <source>Minimum size</source>
      <comment>Наименьший размер</comment>
      <translation>Наименьший размер</translation>
    </message>
    <message>
      <source>&amp;Group:</source>
      <comment>&amp;Группа:</comment>
      <translation>&amp;Группа:</translation>
    </message>
    <message>
      <source>Group</source>
      <comment>Группа</comment>
      <translation>Группа</translation>
    </message>
    <message>
      <source>The disks of this group and its sub-groups</source>
      <comment>Диски этой группы и её подгрупп</comment>
      <translation>Диски этой группы и её подгрупп</translation>
    </message>
    <message>
      <source>Find duplicates</source>
      <comment>Найти дубликаты</comment>
      <translation>Найти дубликаты</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отмена</comment>
      <translation>Отмена</translation>
    </message>
    <message>
      <source>Cancel the search for duplicates</source>
      <comment>Отменить поиск дубликатов</comment>
      <translation>Отменить поиск дубликатов</translation>
    </message>
    <message>
      <source>&amp;Export to CSV...</source>
      <comment>&amp;Экспорт в CSV...</comment>
      <translation>&amp;Экспорт в CSV...</translation>
    </message>
    <message>
      <source>Export the duplicates to CSV</source>
      <comment>Экспорт дубликатов в CSV</comment>
      <translation>Экспорт дубликатов в CSV</translation>
    </message>
    <message>
      <source>Disks read</source>
      <comment>Прочитано дисков</comment>
      <translation>Прочитано дисков</translation>
    </message>
    <message>
      <source>Duplicate files</source>
      <comment>Файлы-дубликаты</comment>
      <translation>Файлы-дубликаты</translation>
    </message>
    <message>
      <source>Empty files are not duplicates of each other</source>
      <comment>Пустые файлы не считаются дубликатами</comment>
      <translation>Пустые файлы не считаются дубликатами</translation>
    </message>
    <message>
      <source>All disks</source>
      <comment>Все диски</comment>
      <translation>Все диски</translation>
    </message>
    <message>
      <source>The minimum size is a number of bytes, optionally with K, M, G or T: %1</source>
      <comment>Наименьший размер: число байт, можно с K, M, G или T: %1</comment>
      <translation>Наименьший размер: число байт, можно с K, M, G или T: %1</translation>
    </message>
    <message>
      <source>The group is gone; choose another</source>
      <comment>Группа удалена; выберите другую</comment>
      <translation>Группа удалена; выберите другую</translation>
    </message>
    <message>
      <source>Looking for duplicates...</source>
      <comment>Поиск дубликатов...</comment>
      <translation>Поиск дубликатов...</translation>
    </message>
    <message>
      <source>The search for duplicates was canceled</source>
      <comment>Поиск дубликатов отменён</comment>
      <translation>Поиск дубликатов отменён</translation>
    </message>
    <message>
      <source>Choose the filters and press Find</source>
      <comment>Выберите условия и нажмите «Найти»</comment>
      <translation>Выберите условия и нажмите «Найти»</translation>
    </message>
    <message>
      <source>%1 groups of duplicates; %2 could be saved</source>
      <comment>Групп дубликатов: %1; можно освободить %2</comment>
      <translation>Групп дубликатов: %1; можно освободить %2</translation>
    </message>
    <message>
      <source>The list could not be written to %1: %2</source>
      <comment>Не удалось записать список в %1: %2</comment>
      <translation>Не удалось записать список в %1: %2</translation>
    </message>
    <message>
      <source>Exported to %1</source>
      <comment>Экспортировано в %1</comment>
      <translation>Экспортировано в %1</translation>
    </message>
    <message>
      <source>Export to CSV</source>
      <comment>Экспорт в CSV</comment>
      <translation>Экспорт в CSV</translation>
    </message>
    <message>
      <source>CSV files (*.csv);;All files (*)</source>
      <comment>Файлы CSV (*.csv);;Все файлы (*)</comment>
      <translation>Файлы CSV (*.csv);;Все файлы (*)</translation>
    </message>
    <message>
      <source>Duplicates</source>
      <comment>Дубликаты</comment>
      <translation>Дубликаты</translation>
    </message>
    <message>
      <source>&amp;Minimum size:</source>
      <comment>Наименьший &amp;размер:</comment>
      <translation>Наименьший &amp;размер:</translation>
    </message>
    <message>
      <source>F&amp;ind</source>
      <comment>На&amp;йти</comment>
      <translation>На&amp;йти</translation>
    </message>
  </context>
  <context>
    <name>CEditDiskDlg</name>
    <message>
      <source>Disk property</source>
      <comment>Свойства Диска</comment>
      <translation>Свойства Диска</translation>
    </message>
    <message>
      <source>open Note</source>
      <comment>открыть Заметку</comment>
      <translation>открыть Заметку</translation>
    </message>
    <message>
      <source>Save</source>
      <comment>Сохранить</comment>
      <translation>Сохранить</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отменить</comment>
      <translation>Отменить</translation>
    </message>
    <message>
      <source>Total size</source>
      <comment>Общий размер</comment>
      <translation>Общий размер</translation>
    </message>
    <message>
      <source>Label</source>
      <comment>Метка</comment>
      <translation>Метка</translation>
    </message>
    <message>
      <source>Location</source>
      <comment>Размещение</comment>
      <translation>Размещение</translation>
    </message>
    <message>
      <source>Serial #</source>
      <comment>Серийный №</comment>
      <translation>Серийный №</translation>
    </message>
    <message>
      <source>Source</source>
      <comment>Источник</comment>
      <translation>Источник</translation>
    </message>
    <message>
      <source>The disk could not be renamed in the catalogue.</source>
      <comment>Не удалось переименовать диск в каталоге.</comment>
      <translation>Не удалось переименовать диск в каталоге.</translation>
    </message>
    <message>
      <source>Disk name</source>
      <comment>Имя диска</comment>
      <translation>Имя диска</translation>
    </message>
    <message>
      <source>Note</source>
      <comment>Заметка</comment>
      <translation>Заметка</translation>
    </message>
    <message>
      <source>Message</source>
      <comment>Сообщение</comment>
      <translation>Сообщение</translation>
    </message>
    <message>
      <source>Checksums</source>
      <comment>Контрольные суммы</comment>
      <translation>Контрольные суммы</translation>
    </message>
    <message>
      <source>none: the files were not read when the disk was scanned</source>
      <comment>нет: файлы не читались при сканировании диска</comment>
      <translation>нет: файлы не читались при сканировании диска</translation>
    </message>
    <message>
      <source>cannot be read from the disk's content file</source>
      <comment>не читаются из файла содержимого диска</comment>
      <translation>не читаются из файла содержимого диска</translation>
    </message>
    <message>
      <source>%1 files</source>
      <comment>файлов: %1</comment>
      <translation>файлов: %1</translation>
    </message>
    <message>
      <source>%1 files; %2 could not be read</source>
      <comment>файлов: %1; не удалось прочитать: %2</comment>
      <translation>файлов: %1; не удалось прочитать: %2</translation>
    </message>
    <message>
      <source>Media details</source>
      <comment>Сведения о медиа</comment>
      <translation>Сведения о медиа</translation>
    </message>
    <message>
      <source>none: they were not read when the disk was scanned</source>
      <comment>нет: они не читались при сканировании диска</comment>
      <translation>нет: они не читались при сканировании диска</translation>
    </message>
    <message>
      <source>files: %1</source>
      <comment>файлов: %1</comment>
      <translation>файлов: %1</translation>
    </message>
    <message>
      <source>files: %1, unreadable: %2</source>
      <comment>файлов: %1, не прочитано: %2</comment>
      <translation>файлов: %1, не прочитано: %2</translation>
    </message>
    <message>
      <source>; no previews made</source>
      <comment>; миниатюры не создавались</comment>
      <translation>; миниатюры не создавались</translation>
    </message>
    <message>
      <source>; previews: %1, %2</source>
      <comment>; миниатюр: %1, %2</comment>
      <translation>; миниатюр: %1, %2</translation>
    </message>
  </context>
  <context>
    <name>CEditGroupDlg</name>
    <message>
      <source>Group propery</source>
      <comment>Свойства группы</comment>
      <translation>Свойства группы</translation>
    </message>
    <message>
      <source>Save</source>
      <comment>Сохранить</comment>
      <translation>Сохранить</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отменить</comment>
      <translation>Отменить</translation>
    </message>
    <message>
      <source>Comment</source>
      <comment>Примечания</comment>
      <translation>Примечания</translation>
    </message>
    <message>
      <source>Groups</source>
      <comment>Групп</comment>
      <translation>Групп</translation>
    </message>
    <message>
      <source>Disks</source>
      <comment>Дисков</comment>
      <translation>Дисков</translation>
    </message>
    <message>
      <source>Location</source>
      <comment>Размещение</comment>
      <translation>Размещение</translation>
    </message>
    <message>
      <source>The group could not be written to the catalogue.</source>
      <comment>Не удалось записать группу в каталог.</comment>
      <translation>Не удалось записать группу в каталог.</translation>
    </message>
    <message>
      <source>Group name</source>
      <comment>Имя группы</comment>
      <translation>Имя группы</translation>
    </message>
    <message>
      <source>Message</source>
      <comment>Сообщение</comment>
      <translation>Сообщение</translation>
    </message>
  </context>
  <context>
    <name>CEntryPropertyDlg</name>
    <message>
      <source>Folder</source>
      <comment>Папка</comment>
      <translation>Папка</translation>
    </message>
    <message>
      <source>Link</source>
      <comment>Ссылка</comment>
      <translation>Ссылка</translation>
    </message>
    <message>
      <source>Special file</source>
      <comment>Особый файл</comment>
      <translation>Особый файл</translation>
    </message>
    <message>
      <source>File</source>
      <comment>Файл</comment>
      <translation>Файл</translation>
    </message>
    <message>
      <source>Archive entry property</source>
      <comment>Свойства записи архива</comment>
      <translation>Свойства записи архива</translation>
    </message>
    <message>
      <source>Note</source>
      <comment>Заметка</comment>
      <translation>Заметка</translation>
    </message>
    <message>
      <source>open Note</source>
      <comment>открыть Заметку</comment>
      <translation>открыть Заметку</translation>
    </message>
    <message>
      <source>Name</source>
      <comment>Имя</comment>
      <translation>Имя</translation>
    </message>
    <message>
      <source>Archive:</source>
      <comment>Архив:</comment>
      <translation>Архив:</translation>
    </message>
    <message>
      <source>Path</source>
      <comment>Путь</comment>
      <translation>Путь</translation>
    </message>
    <message>
      <source>Kind</source>
      <comment>Вид</comment>
      <translation>Вид</translation>
    </message>
    <message>
      <source>Size</source>
      <comment>Размер</comment>
      <translation>Размер</translation>
    </message>
    <message>
      <source>Packed size</source>
      <comment>Сжатый размер</comment>
      <translation>Сжатый размер</translation>
    </message>
    <message>
      <source>Modify date</source>
      <comment>Дата модификации</comment>
      <translation>Дата модификации</translation>
    </message>
    <message>
      <source>Archive file</source>
      <comment>Файл архива</comment>
      <translation>Файл архива</translation>
    </message>
    <message>
      <source>Close</source>
      <comment>Закрыть</comment>
      <translation>Закрыть</translation>
    </message>
    <message>
      <source>unknown</source>
      <comment>неизвестно</comment>
      <translation>неизвестно</translation>
    </message>
    <message>
      <source>Archive</source>
      <comment>Архив</comment>
      <translation>Архив</translation>
    </message>
    <message>
      <source>Common</source>
      <comment>Общее</comment>
      <translation>Общее</translation>
    </message>
  </context>
  <context>
    <name>CFilePropertyDlg</name>
    <message>
      <source>File property</source>
      <comment>Свойства Файла</comment>
      <translation>Свойства Файла</translation>
    </message>
    <message>
      <source>open Note</source>
      <comment>открыть Заметку</comment>
      <translation>открыть Заметку</translation>
    </message>
    <message>
      <source>Size</source>
      <comment>Размер</comment>
      <translation>Размер</translation>
    </message>
    <message>
      <source>Path</source>
      <comment>Путь</comment>
      <translation>Путь</translation>
    </message>
    <message>
      <source>Creation date</source>
      <comment>Дата создания</comment>
      <translation>Дата создания</translation>
    </message>
    <message>
      <source>Modify date</source>
      <comment>Дата модификации</comment>
      <translation>Дата модификации</translation>
    </message>
    <message>
      <source>Common</source>
      <comment>Общее</comment>
      <translation>Общее</translation>
    </message>
    <message>
      <source>Close</source>
      <comment>Закрыть</comment>
      <translation>Закрыть</translation>
    </message>
    <message>
      <source>Detail</source>
      <comment>Дополнительно</comment>
      <translation>Дополнительно</translation>
    </message>
    <message>
      <source>Name</source>
      <comment>Имя</comment>
      <translation>Имя</translation>
    </message>
    <message>
      <source>Note</source>
      <comment>Заметка</comment>
      <translation>Заметка</translation>
    </message>
    <message>
      <source>Archive:</source>
      <comment>Архив:</comment>
      <translation>Архив:</translation>
    </message>
    <message>
      <source>Archive</source>
      <comment>Архив</comment>
      <translation>Архив</translation>
    </message>
    <message>
      <source>Preview</source>
      <comment>Эскиз</comment>
      <translation>Эскиз</translation>
    </message>
    <message>
      <source>Copy position</source>
      <comment>Копировать координаты</comment>
      <translation>Копировать координаты</translation>
    </message>
    <message>
      <source>Media</source>
      <comment>Медиа</comment>
      <translation>Медиа</translation>
    </message>
  </context>
  <context>
    <name>CFolderPropertyDlg</name>
    <message>
      <source>File property</source>
      <comment>Свойства Файла</comment>
      <translation>Свойства Файла</translation>
    </message>
    <message>
      <source>open Note</source>
      <comment>открыть Заметку</comment>
      <translation>открыть Заметку</translation>
    </message>
    <message>
      <source>Close</source>
      <comment>Закрыть</comment>
      <translation>Закрыть</translation>
    </message>
    <message>
      <source>Size</source>
      <comment>Размер</comment>
      <translation>Размер</translation>
    </message>
    <message>
      <source>Folders</source>
      <comment>Папок</comment>
      <translation>Папок</translation>
    </message>
    <message>
      <source>Files</source>
      <comment>Файлов</comment>
      <translation>Файлов</translation>
    </message>
    <message>
      <source>Path</source>
      <comment>Путь</comment>
      <translation>Путь</translation>
    </message>
    <message>
      <source>Creation date</source>
      <comment>Дата создания</comment>
      <translation>Дата создания</translation>
    </message>
    <message>
      <source>Modify date</source>
      <comment>Дата модификации</comment>
      <translation>Дата модификации</translation>
    </message>
    <message>
      <source>Name</source>
      <comment>Имя</comment>
      <translation>Имя</translation>
    </message>
    <message>
      <source>Note</source>
      <comment>Заметка</comment>
      <translation>Заметка</translation>
    </message>
  </context>
  <context>
    <name>CFolderScaner</name>
    <message>
      <source>Comments</source>
      <comment>Комментарий</comment>
      <translation>Комментарий</translation>
    </message>
    <message>
      <source>Internal Name</source>
      <comment>Внутреннее имя</comment>
      <translation>Внутреннее имя</translation>
    </message>
    <message>
      <source>Product Name</source>
      <comment>Имя продукта</comment>
      <translation>Имя продукта</translation>
    </message>
    <message>
      <source>Company Name</source>
      <comment>Производитель</comment>
      <translation>Производитель</translation>
    </message>
    <message>
      <source>Legal Copyright</source>
      <comment>Права</comment>
      <translation>Права</translation>
    </message>
    <message>
      <source>Product Version</source>
      <comment>Версия продукта</comment>
      <translation>Версия продукта</translation>
    </message>
    <message>
      <source>File Description</source>
      <comment>Описание файла</comment>
      <translation>Описание файла</translation>
    </message>
    <message>
      <source>Legal Trademarks</source>
      <comment>Товарные знаки</comment>
      <translation>Товарные знаки</translation>
    </message>
    <message>
      <source>Private Build</source>
      <comment>Закрытая сборки</comment>
      <translation>Закрытая сборки</translation>
    </message>
    <message>
      <source>File Version</source>
      <comment>Версия файла</comment>
      <translation>Версия файла</translation>
    </message>
    <message>
      <source>Original Filename</source>
      <comment>Исходное имя файла</comment>
      <translation>Исходное имя файла</translation>
    </message>
    <message>
      <source>Special Build</source>
      <comment>Специальная сборка</comment>
      <translation>Специальная сборка</translation>
    </message>
    <message>
      <source>Reading files for checksums: %1 of %2</source>
      <comment>Чтение файлов для контрольных сумм: %1 из %2</comment>
      <translation>Чтение файлов для контрольных сумм: %1 из %2</translation>
    </message>
    <message>
      <source>, %1/s</source>
      <comment>, %1/с</comment>
      <translation>, %1/с</translation>
    </message>
    <message>
      <source>, %1 left</source>
      <comment>, осталось %1</comment>
      <translation>, осталось %1</translation>
    </message>
    <message>
      <source>Looking inside archives: %1 of %2</source>
      <comment>Просмотр архивов: %1 из %2</comment>
      <translation>Просмотр архивов: %1 из %2</translation>
    </message>
    <message>
      <source>Reading media details: %1 of %2</source>
      <comment>Чтение сведений о медиафайлах: %1 из %2</comment>
      <translation>Чтение сведений о медиафайлах: %1 из %2</translation>
    </message>
  </context>
  <context>
    <name>CGroupPage</name>
    <message>
      <source>My Disks</source>
      <comment>Мои Диски</comment>
      <translation>Мои Диски</translation>
    </message>
    <message>
      <source>Name</source>
      <comment>Имя</comment>
      <translation>Имя</translation>
    </message>
    <message>
      <source>Size</source>
      <comment>Размер</comment>
      <translation>Размер</translation>
    </message>
    <message>
      <source>Group</source>
      <comment>Группа</comment>
      <translation>Группа</translation>
    </message>
    <message>
      <source>Total disks:</source>
      <comment>Всего дисков:</comment>
      <translation>Всего дисков:</translation>
    </message>
    <message>
      <source>Note</source>
      <comment>Заметка</comment>
      <translation>Заметка</translation>
    </message>
    <message>
      <source>Groups and disks of the group</source>
      <comment>Группы и диски группы</comment>
      <translation>Группы и диски группы</translation>
    </message>
    <message>
      <source>&amp;Open</source>
      <comment>&amp;Открыть</comment>
      <translation>&amp;Открыть</translation>
    </message>
  </context>
  <context>
    <name>CGroupSelectDialog</name>
    <message>
      <source>Pick</source>
      <comment>Выбрать</comment>
      <translation>Выбрать</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отменить</comment>
      <translation>Отменить</translation>
    </message>
    <message>
      <source>Groups</source>
      <comment>Группы</comment>
      <translation>Группы</translation>
    </message>
    <message>
      <source>Chosen group</source>
      <comment>Выбранная группа</comment>
      <translation>Выбранная группа</translation>
    </message>
  </context>
  <context>
    <name>CNewDiskDlg</name>
    <message>
      <source>New Disk</source>
      <comment>Новый Диск</comment>
      <translation>Новый Диск</translation>
    </message>
    <message>
      <source>Add new Disk to   </source>
      <comment>Добавить диск в   </comment>
      <translation>Добавить диск в   </translation>
    </message>
    <message>
      <source>Pick</source>
      <comment>Выбрать</comment>
      <translation>Выбрать</translation>
    </message>
    <message>
      <source>Scan</source>
      <comment>Сканировать</comment>
      <translation>Сканировать</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отмемнить</comment>
      <translation>Отмемнить</translation>
    </message>
    <message>
      <source>Save</source>
      <comment>Сохранить</comment>
      <translation>Сохранить</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отменить</comment>
      <translation>Отменить</translation>
    </message>
    <message>
      <source>Scan area</source>
      <comment>Область сканирования</comment>
      <translation>Область сканирования</translation>
    </message>
    <message>
      <source>Name</source>
      <comment>Наименование</comment>
      <translation>Наименование</translation>
    </message>
    <message>
      <source>Comment</source>
      <comment>Примечания</comment>
      <translation>Примечания</translation>
    </message>
    <message>
      <source>READY</source>
      <comment>Готово</comment>
      <translation>Готово</translation>
    </message>
    <message>
      <source>Choose a drive or a folder to scan first</source>
      <comment>Сначала выберите диск или папку для сканирования</comment>
      <translation>Сначала выберите диск или папку для сканирования</translation>
    </message>
    <message>
      <source>Canceling</source>
      <comment>Завершаение</comment>
      <translation>Завершаение</translation>
    </message>
    <message>
      <source>Scaning has been canceled</source>
      <comment>Сканирование остановлено</comment>
      <translation>Сканирование остановлено</translation>
    </message>
    <message>
      <source>Scaning has been completed</source>
      <comment>Сканирование завершено</comment>
      <translation>Сканирование завершено</translation>
    </message>
    <message>
      <source>The disk could not be written to the catalogue.</source>
      <comment>Не удалось записать диск в каталог.</comment>
      <translation>Не удалось записать диск в каталог.</translation>
    </message>
    <message>
      <source>Saving the disk</source>
      <comment>Сохранение диска</comment>
      <translation>Сохранение диска</translation>
    </message>
    <message>
      <source>Saving has been canceled</source>
      <comment>Сохранение отменено</comment>
      <translation>Сохранение отменено</translation>
    </message>
    <message>
      <source>Scaning has been completed; folders that could not be read: %1</source>
      <comment>Сканирование завершено; не удалось прочитать папок: %1</comment>
      <translation>Сканирование завершено; не удалось прочитать папок: %1</translation>
    </message>
    <message>
      <source>Progress</source>
      <comment>Выполнение</comment>
      <translation>Выполнение</translation>
    </message>
    <message>
      <source>The scan could not be written to the catalogue folder: %1</source>
      <comment>Не удалось записать сканирование в папку каталога: %1</comment>
      <translation>Не удалось записать сканирование в папку каталога: %1</translation>
    </message>
  </context>
  <context>
    <name>CNewDiskSetDlg</name>
    <message>
      <source>Add some new Disks</source>
      <comment>Добавить несколько новых Дисков</comment>
      <translation>Добавить несколько новых Дисков</translation>
    </message>
    <message>
      <source>Add some new Disks to  </source>
      <comment>Добавить несколько Дисков в  </comment>
      <translation>Добавить несколько Дисков в  </translation>
    </message>
    <message>
      <source>Run</source>
      <comment>Выполнить</comment>
      <translation>Выполнить</translation>
    </message>
    <message>
      <source>Stop</source>
      <comment>Остановить</comment>
      <translation>Остановить</translation>
    </message>
    <message>
      <source>Finish</source>
      <comment>Завершить</comment>
      <translation>Завершить</translation>
    </message>
    <message>
      <source>Scan area</source>
      <comment>Область сканирования</comment>
      <translation>Область сканирования</translation>
    </message>
    <message>
      <source>Progress</source>
      <comment>Выполнение</comment>
      <translation>Выполнение</translation>
    </message>
    <message>
      <source>Name</source>
      <comment>Наименовние</comment>
      <translation>Наименовние</translation>
    </message>
    <message>
      <source>Default name</source>
      <comment>Наименовние по умолчанию</comment>
      <translation>Наименовние по умолчанию</translation>
    </message>
    <message>
      <source>Done</source>
      <comment>Сделано</comment>
      <translation>Сделано</translation>
    </message>
    <message>
      <source>Total</source>
      <comment>Всего</comment>
      <translation>Всего</translation>
    </message>
    <message>
      <source>A CD/DVD device not found</source>
      <comment>Не найдено устройства чтения дисков</comment>
      <translation>Не найдено устройства чтения дисков</translation>
    </message>
    <message>
      <source>Try to read the disk </source>
      <comment>Пробуем читать диск </comment>
      <translation>Пробуем читать диск </translation>
    </message>
    <message>
      <source>A Disk </source>
      <comment>Диск </comment>
      <translation>Диск </translation>
    </message>
    <message>
      <source>: not found. Put the disk on the tray and press "Run"</source>
      <comment>: не найден. Положите диск на лоток и нажмите "Выполнить"</comment>
      <translation>: не найден. Положите диск на лоток и нажмите "Выполнить"</translation>
    </message>
    <message>
      <source>Scaning the disk </source>
      <comment>Идет сканирование диска </comment>
      <translation>Идет сканирование диска </translation>
    </message>
    <message>
      <source>: scaning is complete</source>
      <comment>: завершено</comment>
      <translation>: завершено</translation>
    </message>
    <message>
      <source>Fill the Disk name, change it on the tray and press "Run"</source>
      <comment>Напишите имя Диска, смените его в лотке и нажмите "Выполнить"</comment>
      <translation>Напишите имя Диска, смените его в лотке и нажмите "Выполнить"</translation>
    </message>
    <message>
      <source>The disk </source>
      <comment>Сканирование диска </comment>
      <translation>Сканирование диска </translation>
    </message>
    <message>
      <source>: scaning has been aborted</source>
      <comment>: отменено</comment>
      <translation>: отменено</translation>
    </message>
    <message>
      <source>: scaning aborting</source>
      <comment>: останавливается</comment>
      <translation>: останавливается</translation>
    </message>
    <message>
      <source>The disk could not be written to the catalogue.</source>
      <comment>Не удалось записать диск в каталог.</comment>
      <translation>Не удалось записать диск в каталог.</translation>
    </message>
    <message>
      <source>Save the Disk </source>
      <comment>Записываем Диск </comment>
      <translation>Записываем Диск </translation>
    </message>
    <message>
      <source>Saving has been canceled</source>
      <comment>Сохранение отменено</comment>
      <translation>Сохранение отменено</translation>
    </message>
    <message>
      <source>Folders that could not be read: %1. </source>
      <comment>Не удалось прочитать папок: %1. </comment>
      <translation>Не удалось прочитать папок: %1. </translation>
    </message>
    <message>
      <source>: the scan could not be written to the catalogue folder: %1</source>
      <comment>: не удалось записать сканирование в папку каталога: %1</comment>
      <translation>: не удалось записать сканирование в папку каталога: %1</translation>
    </message>
  </context>
  <context>
    <name>CNewGroupDlg</name>
    <message>
      <source>New Group</source>
      <comment>Новая Группа</comment>
      <translation>Новая Группа</translation>
    </message>
    <message>
      <source>Save</source>
      <comment>Сохранить</comment>
      <translation>Сохранить</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отменить</comment>
      <translation>Отменить</translation>
    </message>
    <message>
      <source>Comment</source>
      <comment>Примечания</comment>
      <translation>Примечания</translation>
    </message>
    <message>
      <source>Location</source>
      <comment>Размещение</comment>
      <translation>Размещение</translation>
    </message>
    <message>
      <source>The group could not be written to the catalogue.</source>
      <comment>Не удалось записать группу в каталог.</comment>
      <translation>Не удалось записать группу в каталог.</translation>
    </message>
    <message>
      <source>Group name</source>
      <comment>Имя группы</comment>
      <translation>Имя группы</translation>
    </message>
    <message>
      <source>Message</source>
      <comment>Сообщение</comment>
      <translation>Сообщение</translation>
    </message>
  </context>
  <context>
    <name>CNoteEditDlg</name>
    <message>
      <source>Note</source>
      <comment>Заметка</comment>
      <translation>Заметка</translation>
    </message>
    <message>
      <source>Clear</source>
      <comment>Очистить</comment>
      <translation>Очистить</translation>
    </message>
    <message>
      <source>Save</source>
      <comment>Сохранить</comment>
      <translation>Сохранить</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отменить</comment>
      <translation>Отменить</translation>
    </message>
    <message>
      <source>The note could not be written to the catalogue.</source>
      <comment>Не удалось записать заметку в каталог.</comment>
      <translation>Не удалось записать заметку в каталог.</translation>
    </message>
  </context>
  <context>
    <name>CSavedFilesCreateDlg</name>
    <message>
      <source>pick Folder</source>
      <comment>выбрать Папку</comment>
      <translation>выбрать Папку</translation>
    </message>
    <message>
      <source>Run</source>
      <comment>Выполнить</comment>
      <translation>Выполнить</translation>
    </message>
    <message>
      <source>Stop</source>
      <comment>Остановить</comment>
      <translation>Остановить</translation>
    </message>
    <message>
      <source>Accept</source>
      <comment>Принять</comment>
      <translation>Принять</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отменить</comment>
      <translation>Отменить</translation>
    </message>
    <message>
      <source>Folder</source>
      <comment>Папка</comment>
      <translation>Папка</translation>
    </message>
    <message>
      <source>READY</source>
      <comment>Готово</comment>
      <translation>Готово</translation>
    </message>
    <message>
      <source>Reading folder </source>
      <comment>Чтение папки </comment>
      <translation>Чтение папки </translation>
    </message>
    <message>
      <source>Reading stopped</source>
      <comment>Чтение остановлено</comment>
      <translation>Чтение остановлено</translation>
    </message>
    <message>
      <source>Stopped</source>
      <comment>Остановлено</comment>
      <translation>Остановлено</translation>
    </message>
    <message>
      <source>Folder path</source>
      <comment>Путь к папке</comment>
      <translation>Путь к папке</translation>
    </message>
    <message>
      <source>Saved Files</source>
      <comment>Сохранённые файлы</comment>
      <translation>Сохранённые файлы</translation>
    </message>
    <message>
      <source>Ready to compare  </source>
      <comment>Можно сравнивать  </comment>
      <translation>Можно сравнивать  </translation>
    </message>
    <message>
      <source>Comparing</source>
      <comment>Сравнение</comment>
      <translation>Сравнение</translation>
    </message>
    <message>
      <source>DONE</source>
      <comment>Готово</comment>
      <translation>Готово</translation>
    </message>
    <message>
      <source>No files found</source>
      <comment>Файлы не найдены</comment>
      <translation>Файлы не найдены</translation>
    </message>
    <message>
      <source>Disk &lt;b&gt;%1&lt;/b&gt; of &lt;b&gt;%2&lt;/b&gt;</source>
      <comment>Диск &lt;b&gt;%1&lt;/b&gt; из &lt;b&gt;%2&lt;/b&gt;</comment>
      <translation>Диск &lt;b&gt;%1&lt;/b&gt; из &lt;b&gt;%2&lt;/b&gt;</translation>
    </message>
    <message>
      <source>With &amp;sub-folders</source>
      <comment>Со в&amp;ложенными папками</comment>
      <translation>Со в&amp;ложенными папками</translation>
    </message>
    <message>
      <source>Also compare the files of every folder inside this one</source>
      <comment>Сравнивать также файлы всех папок внутри этой</comment>
      <translation>Сравнивать также файлы всех папок внутри этой</translation>
    </message>
    <message>
      <source>Also by &amp;checksum (reads every file)</source>
      <comment>Также по &amp;контрольной сумме (читает каждый файл)</comment>
      <translation>Также по &amp;контрольной сумме (читает каждый файл)</translation>
    </message>
    <message>
      <source>Read every file and count a catalogued file with the same checksum as a copy, also under another name or date; only disks scanned with checksums have them</source>
      <comment>Прочитать каждый файл и считать копией файл каталога с той же контрольной суммой, также под другим именем или с другой датой; суммы есть только у дисков, отсканированных с ними</comment>
      <translation>Прочитать каждый файл и считать копией файл каталога с той же контрольной суммой, также под другим именем или с другой датой; суммы есть только у дисков, отсканированных с ними</translation>
    </message>
    <message>
      <source>; folders that could not be read: %1</source>
      <comment>; не прочитано папок: %1</comment>
      <translation>; не прочитано папок: %1</translation>
    </message>
    <message>
      <source>Files: &lt;b&gt;%1&lt;/b&gt;</source>
      <comment>Файлов: &lt;b&gt;%1&lt;/b&gt;</comment>
      <translation>Файлов: &lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
      <source>, read &lt;b&gt;%1&lt;/b&gt;</source>
      <comment>, прочитано &lt;b&gt;%1&lt;/b&gt;</comment>
      <translation>, прочитано &lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
      <source>The folder cannot be read</source>
      <comment>Папку не удаётся прочитать</comment>
      <translation>Папку не удаётся прочитать</translation>
    </message>
  </context>
  <context>
    <name>CSavedFilesPage</name>
    <message>
      <source>Create</source>
      <comment>Создать</comment>
      <translation>Создать</translation>
    </message>
    <message>
      <source>Open in Explorer</source>
      <comment>Открыть в Проводнике</comment>
      <translation>Открыть в Проводнике</translation>
    </message>
    <message>
      <source>&lt;i&gt;No files in list. At first Create list &lt;/i&gt;</source>
      <comment>&lt;i&gt;Нет файлов в списке. Сначала создайте список &lt;/i&gt;</comment>
      <translation>&lt;i&gt;Нет файлов в списке. Сначала создайте список &lt;/i&gt;</translation>
    </message>
    <message>
      <source>Files and their copies</source>
      <comment>Файлы и их копии</comment>
      <translation>Файлы и их копии</translation>
    </message>
    <message>
      <source>Saved files tools</source>
      <comment>Инструменты сохранённых файлов</comment>
      <translation>Инструменты сохранённых файлов</translation>
    </message>
    <message>
      <source>Compare a folder with the catalogue</source>
      <comment>Сравнить папку с каталогом</comment>
      <translation>Сравнить папку с каталогом</translation>
    </message>
    <message>
      <source>Show the folder with the files that have no copy selected</source>
      <comment>Показать папку, выделив файлы без копий</comment>
      <translation>Показать папку, выделив файлы без копий</translation>
    </message>
    <message>
      <source>Compared folder</source>
      <comment>Сравниваемая папка</comment>
      <translation>Сравниваемая папка</translation>
    </message>
    <message>
      <source>No checksum: %1</source>
      <comment>Нет контрольной суммы: %1</comment>
      <translation>Нет контрольной суммы: %1</translation>
    </message>
    <message>
      <source>Same content under another name or date</source>
      <comment>То же содержимое под другим именем или с другой датой</comment>
      <translation>То же содержимое под другим именем или с другой датой</translation>
    </message>
    <message>
      <source>%1, inside %2</source>
      <comment>%1, внутри %2</comment>
      <translation>%1, внутри %2</translation>
    </message>
    <message>
      <source>In an archive on the disk</source>
      <comment>В архиве на диске</comment>
      <translation>В архиве на диске</translation>
    </message>
  </context>
  <context>
    <name>CSearchAdvancedDlg</name>
    <message>
      <source>Advanced search</source>
      <comment>Расширенный поиск</comment>
      <translation>Расширенный поиск</translation>
    </message>
    <message>
      <source>Search In</source>
      <comment>Поиск в</comment>
      <translation>Поиск в</translation>
    </message>
    <message>
      <source>Search domain</source>
      <comment>Искать в элементах</comment>
      <translation>Искать в элементах</translation>
    </message>
    <message>
      <source>Disks</source>
      <comment>Диски</comment>
      <translation>Диски</translation>
    </message>
    <message>
      <source>Folders</source>
      <comment>Папки</comment>
      <translation>Папки</translation>
    </message>
    <message>
      <source>Files</source>
      <comment>Файлы</comment>
      <translation>Файлы</translation>
    </message>
    <message>
      <source>Case sensetive</source>
      <comment>С учетом регистра</comment>
      <translation>С учетом регистра</translation>
    </message>
    <message>
      <source>Search</source>
      <comment>Искать</comment>
      <translation>Искать</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отменить</comment>
      <translation>Отменить</translation>
    </message>
    <message>
      <source>Only with a &amp;note</source>
      <comment>Только с &amp;примечанием</comment>
      <translation>Только с &amp;примечанием</translation>
    </message>
    <message>
      <source>The search page searches while the text is typed.</source>
      <comment>Страница поиска ищет, пока набирается текст.</comment>
      <translation>Страница поиска ищет, пока набирается текст.</translation>
    </message>
    <message>
      <source>Narrow down</source>
      <comment>Уточнить</comment>
      <translation>Уточнить</translation>
    </message>
    <message>
      <source>&amp;Match:</source>
      <comment>&amp;Сравнение:</comment>
      <translation>&amp;Сравнение:</translation>
    </message>
    <message>
      <source>&amp;Only in:</source>
      <comment>&amp;Только в:</comment>
      <translation>&amp;Только в:</translation>
    </message>
    <message>
      <source>any</source>
      <comment>любой</comment>
      <translation>любой</translation>
    </message>
    <message>
      <source>Bytes; K, M, G, T for powers of 1024</source>
      <comment>Байты; K, M, G, T - степени 1024</comment>
      <translation>Байты; K, M, G, T - степени 1024</translation>
    </message>
    <message>
      <source>Si&amp;ze from:</source>
      <comment>&amp;Размер от:</comment>
      <translation>&amp;Размер от:</translation>
    </message>
    <message>
      <source>Size up to</source>
      <comment>Размер до</comment>
      <translation>Размер до</translation>
    </message>
    <message>
      <source>Modified &amp;from:</source>
      <comment>&amp;Изменён с:</comment>
      <translation>&amp;Изменён с:</translation>
    </message>
    <message>
      <source>&amp;until:</source>
      <comment>п&amp;о:</comment>
      <translation>п&amp;о:</translation>
    </message>
    <message>
      <source>Modified from</source>
      <comment>Изменён с</comment>
      <translation>Изменён с</translation>
    </message>
    <message>
      <source>Modified until</source>
      <comment>Изменён по</comment>
      <translation>Изменён по</translation>
    </message>
    <message>
      <source>any, or e.g. iso, jpg</source>
      <comment>любые, или например iso, jpg</comment>
      <translation>любые, или например iso, jpg</translation>
    </message>
    <message>
      <source>&amp;Extensions:</source>
      <comment>Р&amp;асширения:</comment>
      <translation>Р&amp;асширения:</translation>
    </message>
    <message>
      <source>Problem</source>
      <comment>Ошибка</comment>
      <translation>Ошибка</translation>
    </message>
    <message>
      <source>Disk %1</source>
      <comment>Диск %1</comment>
      <translation>Диск %1</translation>
    </message>
    <message>
      <source>The size "%1" is not a number of bytes (optionally with K, M, G or T).</source>
      <comment>Размер «%1» не является числом байт (можно с K, M, G или T).</comment>
      <translation>Размер «%1» не является числом байт (можно с K, M, G или T).</translation>
    </message>
    <message>
      <source>Search as you t&amp;ype</source>
      <comment>Искать при &amp;наборе</comment>
      <translation>Искать при &amp;наборе</translation>
    </message>
    <message>
      <source>&amp;to:</source>
      <comment>&amp;до:</comment>
      <translation>&amp;до:</translation>
    </message>
    <message>
      <source>Text in names, notes, details</source>
      <comment>В имени, примечании, сведениях</comment>
      <translation>В имени, примечании, сведениях</translation>
    </message>
    <message>
      <source>Whole-name wildcards (* ?)</source>
      <comment>Шаблон имени целиком (* ?)</comment>
      <translation>Шаблон имени целиком (* ?)</translation>
    </message>
    <message>
      <source>Whole-name regular expression</source>
      <comment>Регулярное выражение имени</comment>
      <translation>Регулярное выражение имени</translation>
    </message>
    <message>
      <source>Media details</source>
      <comment>Сведения о медиа</comment>
      <translation>Сведения о медиа</translation>
    </message>
    <message>
      <source>Any file, details or not</source>
      <comment>Любые файлы, со сведениями или без</comment>
      <translation>Любые файлы, со сведениями или без</translation>
    </message>
    <message>
      <source>Any with media details</source>
      <comment>Любые со сведениями о медиа</comment>
      <translation>Любые со сведениями о медиа</translation>
    </message>
    <message>
      <source>Photos</source>
      <comment>Фото</comment>
      <translation>Фото</translation>
    </message>
    <message>
      <source>Audio</source>
      <comment>Аудио</comment>
      <translation>Аудио</translation>
    </message>
    <message>
      <source>Video</source>
      <comment>Видео</comment>
      <translation>Видео</translation>
    </message>
    <message>
      <source>PDF</source>
      <comment>PDF</comment>
      <translation>PDF</translation>
    </message>
    <message>
      <source>&amp;Kind:</source>
      <comment>&amp;Вид:</comment>
      <translation>&amp;Вид:</translation>
    </message>
    <message>
      <source>T&amp;aken from:</source>
      <comment>Сн&amp;ято с:</comment>
      <translation>Сн&amp;ято с:</translation>
    </message>
    <message>
      <source>unti&amp;l:</source>
      <comment>по:</comment>
      <translation>по:</translation>
    </message>
    <message>
      <source>Taken from</source>
      <comment>Снято с</comment>
      <translation>Снято с</translation>
    </message>
    <message>
      <source>Taken until</source>
      <comment>Снято по</comment>
      <translation>Снято по</translation>
    </message>
    <message>
      <source>A photo's date taken, else the file's creation as its details give it</source>
      <comment>Дата съёмки фото, иначе дата создания из сведений файла</comment>
      <translation>Дата съёмки фото, иначе дата создания из сведений файла</translation>
    </message>
    <message>
      <source>&amp;Camera:</source>
      <comment>&amp;Камера:</comment>
      <translation>&amp;Камера:</translation>
    </message>
    <message>
      <source>A&amp;rtist:</source>
      <comment>Исполнит&amp;ель:</comment>
      <translation>Исполнит&amp;ель:</translation>
    </message>
    <message>
      <source>Al&amp;bum:</source>
      <comment>Аль&amp;бом:</comment>
      <translation>Аль&amp;бом:</translation>
    </message>
    <message>
      <source>any</source>
      <comment>любая</comment>
      <translation>любая</translation>
    </message>
    <message>
      <source>Seconds, M:SS or H:MM:SS</source>
      <comment>Секунды, М:СС или Ч:ММ:СС</comment>
      <translation>Секунды, М:СС или Ч:ММ:СС</translation>
    </message>
    <message>
      <source>Duration at lea&amp;st:</source>
      <comment>Д&amp;лительность от:</comment>
      <translation>Д&amp;лительность от:</translation>
    </message>
    <message>
      <source> px</source>
      <comment> точ.</comment>
      <translation> точ.</translation>
    </message>
    <message>
      <source>&amp;Width from:</source>
      <comment>&amp;Ширина от:</comment>
      <translation>&amp;Ширина от:</translation>
    </message>
    <message>
      <source>The duration "%1" is not seconds, M:SS or H:MM:SS.</source>
      <comment>Длительность «%1» не является секундами, М:СС или Ч:ММ:СС.</comment>
      <translation>Длительность «%1» не является секундами, М:СС или Ч:ММ:СС.</translation>
    </message>
  </context>
  <context>
    <name>CSearchPage</name>
    <message>
      <source>Cancel</source>
      <comment>Отмена</comment>
      <translation>Отмена</translation>
    </message>
    <message>
      <source>Advanced search ...</source>
      <comment>Расширенный поиск ...</comment>
      <translation>Расширенный поиск ...</translation>
    </message>
    <message>
      <source>Search</source>
      <comment>Поиск</comment>
      <translation>Поиск</translation>
    </message>
    <message>
      <source>Clear</source>
      <comment>Очистить</comment>
      <translation>Очистить</translation>
    </message>
    <message>
      <source>Searched text</source>
      <comment>Искомый текст</comment>
      <translation>Искомый текст</translation>
    </message>
    <message>
      <source>Search results</source>
      <comment>Результаты поиска</comment>
      <translation>Результаты поиска</translation>
    </message>
    <message>
      <source>Searching ...</source>
      <comment>Идет поиск ...</comment>
      <translation>Идет поиск ...</translation>
    </message>
    <message>
      <source>Advanced Searching ...</source>
      <comment>Идет расширенный поиск ...</comment>
      <translation>Идет расширенный поиск ...</translation>
    </message>
    <message>
      <source>Searching canceling ...</source>
      <comment>Поиск отменяется ...</comment>
      <translation>Поиск отменяется ...</translation>
    </message>
    <message>
      <source>Searching canceled</source>
      <comment>Поиск отменен</comment>
      <translation>Поиск отменен</translation>
    </message>
    <message>
      <source>Searching completed</source>
      <comment>Поиск завершен</comment>
      <translation>Поиск завершен</translation>
    </message>
    <message>
      <source>Enter text for searching</source>
      <comment>Введите текст для поиска</comment>
      <translation>Введите текст для поиска</translation>
    </message>
    <message>
      <source>Ready</source>
      <comment>Готово</comment>
      <translation>Готово</translation>
    </message>
    <message>
      <source>Search everything</source>
      <comment>Искать везде</comment>
      <translation>Искать везде</translation>
    </message>
    <message>
      <source>Search everything in any letter case</source>
      <comment>Искать везде без учета регистра</comment>
      <translation>Искать везде без учета регистра</translation>
    </message>
    <message>
      <source>Nothing found</source>
      <comment>Ничего не найдено</comment>
      <translation>Ничего не найдено</translation>
    </message>
    <message>
      <source>%1: nothing found</source>
      <comment>%1: ничего не найдено</comment>
      <translation>%1: ничего не найдено</translation>
    </message>
    <message numerus="yes">
      <source>%1: %n found</source>
      <comment>%1: найден %n элемент|%1: найдено %n элемента|%1: найдено %n элементов</comment>
      <translation>
        <numerusform>%1: найден %n элемент</numerusform>
        <numerusform>%1: найдено %n элемента</numerusform>
        <numerusform>%1: найдено %n элементов</numerusform>
      </translation>
    </message>
    <message>
      <source>disks</source>
      <comment>диски</comment>
      <translation>диски</translation>
    </message>
    <message>
      <source>folders</source>
      <comment>папки</comment>
      <translation>папки</translation>
    </message>
    <message>
      <source>files</source>
      <comment>файлы</comment>
      <translation>файлы</translation>
    </message>
    <message>
      <source>nothing</source>
      <comment>ничего</comment>
      <translation>ничего</translation>
    </message>
    <message>
      <source>case-sensitive</source>
      <comment>с учетом регистра</comment>
      <translation>с учетом регистра</translation>
    </message>
    <message>
      <source>any letter case</source>
      <comment>без учета регистра</comment>
      <translation>без учета регистра</translation>
    </message>
    <message>
      <source>Search in: %1; %2 (advanced search options)</source>
      <comment>Где искать: %1; %2 (параметры расширенного поиска)</comment>
      <translation>Где искать: %1; %2 (параметры расширенного поиска)</translation>
    </message>
    <message>
      <source>; names by wildcards</source>
      <comment>; имена по шаблону</comment>
      <translation>; имена по шаблону</translation>
    </message>
    <message>
      <source>; names by a regular expression</source>
      <comment>; имена по регулярному выражению</comment>
      <translation>; имена по регулярному выражению</translation>
    </message>
    <message>
      <source>; with filters</source>
      <comment>; с фильтрами</comment>
      <translation>; с фильтрами</translation>
    </message>
    <message>
      <source>Open from &amp;Disk</source>
      <comment>Открыть с &amp;диска</comment>
      <translation>Открыть с &amp;диска</translation>
    </message>
    <message>
      <source>Show in &amp;File Manager</source>
      <comment>Показать в &amp;файловом менеджере</comment>
      <translation>Показать в &amp;файловом менеджере</translation>
    </message>
    <message>
      <source>&amp;Open</source>
      <comment>&amp;Открыть</comment>
      <translation>&amp;Открыть</translation>
    </message>
    <message>
      <source>Show &amp;Details</source>
      <comment>Показывать &amp;сведения</comment>
      <translation>Показывать &amp;сведения</translation>
    </message>
  </context>
  <context>
    <name>CStartPage</name>
    <message>
      <source>Commands</source>
      <comment>Команды</comment>
      <translation>Команды</translation>
    </message>
    <message>
      <source>Search</source>
      <comment>Поиск</comment>
      <translation>Поиск</translation>
    </message>
    <message>
      <source>Quick search text</source>
      <comment>Текст быстрого поиска</comment>
      <translation>Текст быстрого поиска</translation>
    </message>
    <message>
      <source>Name or part of a name</source>
      <comment>Имя или часть имени</comment>
      <translation>Имя или часть имени</translation>
    </message>
    <message>
      <source>Quick Search</source>
      <comment>Быстрый поиск</comment>
      <translation>Быстрый поиск</translation>
    </message>
    <message>
      <source>Saved Files</source>
      <comment>Сохранённые файлы</comment>
      <translation>Сохранённые файлы</translation>
    </message>
    <message>
      <source>Add some Disks</source>
      <comment>Добавить несколько дисков</comment>
      <translation>Добавить несколько дисков</translation>
    </message>
  </context>
  <context>
    <name>CUpdateDiskDlg</name>
    <message>
      <source>Update Disk</source>
      <comment>Обновить диск</comment>
      <translation>Обновить диск</translation>
    </message>
    <message>
      <source>Update the disk</source>
      <comment>Обновить диск</comment>
      <translation>Обновить диск</translation>
    </message>
    <message>
      <source>Scan</source>
      <comment>Сканировать</comment>
      <translation>Сканировать</translation>
    </message>
    <message>
      <source>Stop the scan</source>
      <comment>Остановить сканирование</comment>
      <translation>Остановить сканирование</translation>
    </message>
    <message>
      <source>All changes</source>
      <comment>Все изменения</comment>
      <translation>Все изменения</translation>
    </message>
    <message>
      <source>Added</source>
      <comment>Добавлено</comment>
      <translation>Добавлено</translation>
    </message>
    <message>
      <source>Removed</source>
      <comment>Удалено</comment>
      <translation>Удалено</translation>
    </message>
    <message>
      <source>Changed</source>
      <comment>Изменено</comment>
      <translation>Изменено</translation>
    </message>
    <message>
      <source>Show</source>
      <comment>Показать</comment>
      <translation>Показать</translation>
    </message>
    <message>
      <source>Filter by path</source>
      <comment>Отбор по пути</comment>
      <translation>Отбор по пути</translation>
    </message>
    <message>
      <source>Export CSV...</source>
      <comment>Экспорт CSV...</comment>
      <translation>Экспорт CSV...</translation>
    </message>
    <message>
      <source>Change</source>
      <comment>Изменение</comment>
      <translation>Изменение</translation>
    </message>
    <message>
      <source>Path</source>
      <comment>Путь</comment>
      <translation>Путь</translation>
    </message>
    <message>
      <source>Size before</source>
      <comment>Размер до</comment>
      <translation>Размер до</translation>
    </message>
    <message>
      <source>Size after</source>
      <comment>Размер после</comment>
      <translation>Размер после</translation>
    </message>
    <message>
      <source>Date before</source>
      <comment>Дата до</comment>
      <translation>Дата до</translation>
    </message>
    <message>
      <source>Date after</source>
      <comment>Дата после</comment>
      <translation>Дата после</translation>
    </message>
    <message>
      <source>Differences</source>
      <comment>Отличия</comment>
      <translation>Отличия</translation>
    </message>
    <message>
      <source>Notes of removed items: the ticked ones are appended to the disk's note as "path: note" lines.</source>
      <comment>Примечания удалённого: отмеченные дописываются к примечанию диска строками "путь: примечание".</comment>
      <translation>Примечания удалённого: отмеченные дописываются к примечанию диска строками "путь: примечание".</translation>
    </message>
    <message>
      <source>Notes of removed items</source>
      <comment>Примечания удалённого</comment>
      <translation>Примечания удалённого</translation>
    </message>
    <message>
      <source>Accept</source>
      <comment>Принять</comment>
      <translation>Принять</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отменить</comment>
      <translation>Отменить</translation>
    </message>
    <message>
      <source>Pick the folder or medium to read</source>
      <comment>Выберите папку или носитель для чтения</comment>
      <translation>Выберите папку или носитель для чтения</translation>
    </message>
    <message>
      <source>%1 is not there: pick the folder or medium to read</source>
      <comment>%1 не найдено: выберите папку или носитель для чтения</comment>
      <translation>%1 не найдено: выберите папку или носитель для чтения</translation>
    </message>
    <message>
      <source>Scaning has been canceled</source>
      <comment>Сканирование остановлено</comment>
      <translation>Сканирование остановлено</translation>
    </message>
    <message>
      <source>This is another disc: its serial is %1, the disk's is %2.</source>
      <comment>Это другой диск: его серийный номер %1, а у диска %2.</comment>
      <translation>Это другой диск: его серийный номер %1, а у диска %2.</translation>
    </message>
    <message>
      <source>none</source>
      <comment>отсутствует</comment>
      <translation>отсутствует</translation>
    </message>
    <message>
      <source>Update the disk from this disc anyway</source>
      <comment>Всё равно обновить диск с этого диска</comment>
      <translation>Всё равно обновить диск с этого диска</translation>
    </message>
    <message>
      <source>The folder is empty: accepting removes everything the disk holds.</source>
      <comment>Папка пуста: принятие удалит всё содержимое диска.</comment>
      <translation>Папка пуста: принятие удалит всё содержимое диска.</translation>
    </message>
    <message>
      <source>Empty the disk</source>
      <comment>Очистить диск</comment>
      <translation>Очистить диск</translation>
    </message>
    <message>
      <source>The disk's content file cannot be read to its end: notes of what cannot be read are lost.</source>
      <comment>Файл содержимого диска не читается до конца: примечания непрочитанного будут потеряны.</comment>
      <translation>Файл содержимого диска не читается до конца: примечания непрочитанного будут потеряны.</translation>
    </message>
    <message>
      <source>Update the disk anyway</source>
      <comment>Всё равно обновить диск</comment>
      <translation>Всё равно обновить диск</translation>
    </message>
    <message>
      <source>Scaning has been completed; folders that could not be read: %1</source>
      <comment>Сканирование завершено; не удалось прочитать папок: %1</comment>
      <translation>Сканирование завершено; не удалось прочитать папок: %1</translation>
    </message>
    <message>
      <source>Scaning has been completed</source>
      <comment>Сканирование завершено</comment>
      <translation>Сканирование завершено</translation>
    </message>
    <message>
      <source>The differences show here once the scan has completed.</source>
      <comment>Отличия появятся здесь, когда сканирование завершится.</comment>
      <translation>Отличия появятся здесь, когда сканирование завершится.</translation>
    </message>
    <message>
      <source>No differences: the disk is up to date.</source>
      <comment>Отличий нет: диск актуален.</comment>
      <translation>Отличий нет: диск актуален.</translation>
    </message>
    <message>
      <source>Export the differences</source>
      <comment>Экспорт отличий</comment>
      <translation>Экспорт отличий</translation>
    </message>
    <message>
      <source>The disk could not be updated in the catalogue.</source>
      <comment>Не удалось обновить диск в каталоге.</comment>
      <translation>Не удалось обновить диск в каталоге.</translation>
    </message>
    <message>
      <source>%1: folders %2, files %3</source>
      <comment>%1: папок %2, файлов %3</comment>
      <translation>%1: папок %2, файлов %3</translation>
    </message>
    <message>
      <source>Comparing with the stored content</source>
      <comment>Сравнение с сохранённым содержимым</comment>
      <translation>Сравнение с сохранённым содержимым</translation>
    </message>
    <message>
      <source>The scan could not be written to the catalogue folder: %1</source>
      <comment>Не удалось записать сканирование в папку каталога: %1</comment>
      <translation>Не удалось записать сканирование в папку каталога: %1</translation>
    </message>
  </context>
  <context>
    <name>CVerifyDiskDlg</name>
    <message>
      <source>read %1, stored %2</source>
      <comment>прочитано %1, сохранено %2</comment>
      <translation>прочитано %1, сохранено %2</translation>
    </message>
    <message>
      <source>Result</source>
      <comment>Результат</comment>
      <translation>Результат</translation>
    </message>
    <message>
      <source>Path</source>
      <comment>Путь</comment>
      <translation>Путь</translation>
    </message>
    <message>
      <source>Detail</source>
      <comment>Подробности</comment>
      <translation>Подробности</translation>
    </message>
    <message>
      <source>same size and date, another checksum</source>
      <comment>размер и дата прежние, сумма другая</comment>
      <translation>размер и дата прежние, сумма другая</translation>
    </message>
    <message>
      <source>size %1 → %2</source>
      <comment>размер %1 → %2</comment>
      <translation>размер %1 → %2</translation>
    </message>
    <message>
      <source>modified %1 → %2</source>
      <comment>изменён %1 → %2</comment>
      <translation>изменён %1 → %2</translation>
    </message>
    <message>
      <source>Content changed</source>
      <comment>Изменено содержимое</comment>
      <translation>Изменено содержимое</translation>
    </message>
    <message>
      <source>Size or date changed</source>
      <comment>Изменены размер или дата</comment>
      <translation>Изменены размер или дата</translation>
    </message>
    <message>
      <source>Missing</source>
      <comment>Отсутствует</comment>
      <translation>Отсутствует</translation>
    </message>
    <message>
      <source>New</source>
      <comment>Новый</comment>
      <translation>Новый</translation>
    </message>
    <message>
      <source>Unreadable</source>
      <comment>Не читается</comment>
      <translation>Не читается</translation>
    </message>
    <message>
      <source>Verify Disk</source>
      <comment>Проверить диск</comment>
      <translation>Проверить диск</translation>
    </message>
    <message>
      <source>Verify the disk</source>
      <comment>Проверить диск</comment>
      <translation>Проверить диск</translation>
    </message>
    <message>
      <source>Verify</source>
      <comment>Проверить</comment>
      <translation>Проверить</translation>
    </message>
    <message>
      <source>Stop the reading</source>
      <comment>Остановить чтение</comment>
      <translation>Остановить чтение</translation>
    </message>
    <message>
      <source>This disk has no checksums: only sizes and dates were compared.</source>
      <comment>У этого диска нет контрольных сумм: сравнены только размеры и даты.</comment>
      <translation>У этого диска нет контрольных сумм: сравнены только размеры и даты.</translation>
    </message>
    <message>
      <source>Every file that differs</source>
      <comment>Все отличающиеся файлы</comment>
      <translation>Все отличающиеся файлы</translation>
    </message>
    <message>
      <source>Show</source>
      <comment>Показать</comment>
      <translation>Показать</translation>
    </message>
    <message>
      <source>Filter by path</source>
      <comment>Отбор по пути</comment>
      <translation>Отбор по пути</translation>
    </message>
    <message>
      <source>Export CSV...</source>
      <comment>Экспорт CSV...</comment>
      <translation>Экспорт CSV...</translation>
    </message>
    <message>
      <source>Files that differ</source>
      <comment>Отличающиеся файлы</comment>
      <translation>Отличающиеся файлы</translation>
    </message>
    <message>
      <source>Close</source>
      <comment>Закрыть</comment>
      <translation>Закрыть</translation>
    </message>
    <message>
      <source>Pick the folder or medium to read</source>
      <comment>Выберите папку или носитель для чтения</comment>
      <translation>Выберите папку или носитель для чтения</translation>
    </message>
    <message>
      <source>%1 is not there: pick the folder or medium to read</source>
      <comment>%1 не найдено: выберите папку или носитель для чтения</comment>
      <translation>%1 не найдено: выберите папку или носитель для чтения</translation>
    </message>
    <message>
      <source>The verification has been stopped</source>
      <comment>Проверка остановлена</comment>
      <translation>Проверка остановлена</translation>
    </message>
    <message>
      <source>The reading could not be written to the catalogue folder: %1</source>
      <comment>Не удалось записать прочитанное в папку каталога: %1</comment>
      <translation>Не удалось записать прочитанное в папку каталога: %1</translation>
    </message>
    <message>
      <source>Comparing with the stored content</source>
      <comment>Сравнение с сохранённым содержимым</comment>
      <translation>Сравнение с сохранённым содержимым</translation>
    </message>
    <message>
      <source>Every file has been read</source>
      <comment>Все файлы прочитаны</comment>
      <translation>Все файлы прочитаны</translation>
    </message>
    <message>
      <source>The disk's content file cannot be read to its end: what cannot be read of it shows as new.</source>
      <comment>Файл содержимого диска не читается до конца: непрочитанное показано как новое.</comment>
      <translation>Файл содержимого диска не читается до конца: непрочитанное показано как новое.</translation>
    </message>
    <message>
      <source>; folders that could not be read: %1</source>
      <comment>; не удалось прочитать папок: %1</comment>
      <translation>; не удалось прочитать папок: %1</translation>
    </message>
    <message>
      <source>What was found shows here once every file has been read.</source>
      <comment>Результат появится здесь, когда все файлы будут прочитаны.</comment>
      <translation>Результат появится здесь, когда все файлы будут прочитаны.</translation>
    </message>
    <message>
      <source>Unchanged: %1</source>
      <comment>Без изменений: %1</comment>
      <translation>Без изменений: %1</translation>
    </message>
    <message>
      <source>Every file is as stored.</source>
      <comment>Все файлы такие же, как в каталоге.</comment>
      <translation>Все файлы такие же, как в каталоге.</translation>
    </message>
    <message>
      <source>Export the verification</source>
      <comment>Экспорт проверки</comment>
      <translation>Экспорт проверки</translation>
    </message>
  </context>
  <context>
    <name>ChecksumPass</name>
    <message>
      <source>changed while it was read</source>
      <comment>изменился во время чтения</comment>
      <translation>изменился во время чтения</translation>
    </message>
  </context>
  <context>
    <name>CommandLine</name>
    <message>
      <source>Use the data folder DIR instead of the one path.ini names.</source>
      <comment>Использовать папку данных DIR вместо указанной в path.ini.</comment>
      <translation>Использовать папку данных DIR вместо указанной в path.ini.</translation>
    </message>
    <message>
      <source>search: tell upper and lower case apart.</source>
      <comment>search: различать прописные и строчные буквы.</comment>
      <translation>search: различать прописные и строчные буквы.</translation>
    </message>
    <message>
      <source>search: leave files out.</source>
      <comment>search: не искать файлы.</comment>
      <translation>search: не искать файлы.</translation>
    </message>
    <message>
      <source>search: leave folders out.</source>
      <comment>search: не искать папки.</comment>
      <translation>search: не искать папки.</translation>
    </message>
    <message>
      <source>search: leave disks out.</source>
      <comment>search: не искать диски.</comment>
      <translation>search: не искать диски.</translation>
    </message>
    <message>
      <source>add: the new disk's name (required).</source>
      <comment>add: имя нового диска (обязательно).</comment>
      <translation>add: имя нового диска (обязательно).</translation>
    </message>
    <message>
      <source>add: the group to add the disk to, as Group/Sub-group (default: My Disks).</source>
      <comment>add: группа для нового диска в виде Группа/Подгруппа (по умолчанию: Мои Диски).</comment>
      <translation>add: группа для нового диска в виде Группа/Подгруппа (по умолчанию: Мои Диски).</translation>
    </message>
    <message>
      <source>export: write the CSV to FILE instead of standard output.</source>
      <comment>export: записать CSV в файл FILE вместо стандартного вывода.</comment>
      <translation>export: записать CSV в файл FILE вместо стандартного вывода.</translation>
    </message>
    <message>
      <source>no command given</source>
      <comment>не указана команда</comment>
      <translation>не указана команда</translation>
    </message>
    <message>
      <source>unknown command %1</source>
      <comment>неизвестная команда %1</comment>
      <translation>неизвестная команда %1</translation>
    </message>
    <message>
      <source>--%1 does not go with %2</source>
      <comment>--%1 не применяется с командой %2</comment>
      <translation>--%1 не применяется с командой %2</translation>
    </message>
    <message>
      <source>wrong arguments for %1</source>
      <comment>неверные аргументы команды %1</comment>
      <translation>неверные аргументы команды %1</translation>
    </message>
    <message>
      <source>add needs --name</source>
      <comment>команде add нужен параметр --name</comment>
      <translation>команде add нужен параметр --name</translation>
    </message>
    <message>
      <source>No Base found in %1</source>
      <comment>В %1 не найдена папка Base</comment>
      <translation>В %1 не найдена папка Base</translation>
    </message>
    <message>
      <source>no data folder is set up: start the window once, or name one with --data</source>
      <comment>папка данных не задана: запустите программу с окном один раз или укажите папку через --data</comment>
      <translation>папка данных не задана: запустите программу с окном один раз или укажите папку через --data</translation>
    </message>
    <message>
      <source>the catalogue %1 is locked by another program; try again later</source>
      <comment>каталог %1 заблокирован другой программой; повторите попытку позже</comment>
      <translation>каталог %1 заблокирован другой программой; повторите попытку позже</translation>
    </message>
    <message>
      <source>the search text must not be empty</source>
      <comment>текст поиска не должен быть пустым</comment>
      <translation>текст поиска не должен быть пустым</translation>
    </message>
    <message>
      <source>no folder %1</source>
      <comment>папка %1 не найдена</comment>
      <translation>папка %1 не найдена</translation>
    </message>
    <message>
      <source>the disk name must not be empty</source>
      <comment>имя диска не должно быть пустым</comment>
      <translation>имя диска не должно быть пустым</translation>
    </message>
    <message>
      <source>the disk name %1 is incorrect: the symbols &lt; &gt; : " / \ | ? *, control characters and special device names are denied, and it must not be too long</source>
      <comment>имя диска %1 некорректное: символы &lt; &gt; : " /  | ? *, управляющие символы и специальные имена устройств запрещены, и оно не должно быть слишком длинным</comment>
      <translation>имя диска %1 некорректное: символы &lt; &gt; : " /  | ? *, управляющие символы и специальные имена устройств запрещены, и оно не должно быть слишком длинным</translation>
    </message>
    <message>
      <source>a disk named %1 already exists</source>
      <comment>диск с именем %1 уже существует</comment>
      <translation>диск с именем %1 уже существует</translation>
    </message>
    <message>
      <source>no group %1</source>
      <comment>группа %1 не найдена</comment>
      <translation>группа %1 не найдена</translation>
    </message>
    <message>
      <source>the folder %1 is empty: there is nothing to add</source>
      <comment>папка %1 пуста: добавлять нечего</comment>
      <translation>папка %1 пуста: добавлять нечего</translation>
    </message>
    <message>
      <source>The disk could not be written to the catalogue.</source>
      <comment>Не удалось записать диск в каталог.</comment>
      <translation>Не удалось записать диск в каталог.</translation>
    </message>
    <message>
      <source>no disk %1</source>
      <comment>диск %1 не найден</comment>
      <translation>диск %1 не найден</translation>
    </message>
    <message>
      <source>Try 'verdalo --help'.</source>
      <comment>Подробнее: verdalo --help.</comment>
      <translation>Подробнее: verdalo --help.</translation>
    </message>
    <message>
      <source>could not write standard output: %1</source>
      <comment>не удалось записать в стандартный вывод: %1</comment>
      <translation>не удалось записать в стандартный вывод: %1</translation>
    </message>
    <message>
      <source>could not write %1: %2</source>
      <comment>не удалось записать %1: %2</comment>
      <translation>не удалось записать %1: %2</translation>
    </message>
    <message>
      <source>--%1 is given more than once</source>
      <comment>--%1 указан более одного раза</comment>
      <translation>--%1 указан более одного раза</translation>
    </message>
    <message>
      <source>the file %1 is in the way of the disk's content file</source>
      <comment>файл %1 мешает файлу содержимого диска</comment>
      <translation>файл %1 мешает файлу содержимого диска</translation>
    </message>
    <message>
      <source>skipped %1 disks whose content file is missing or damaged: %2</source>
      <comment>пропущено дисков с отсутствующим или повреждённым файлом содержимого: %1 (%2)</comment>
      <translation>пропущено дисков с отсутствующим или повреждённым файлом содержимого: %1 (%2)</translation>
    </message>
    <message>
      <source>the folder path must not be empty</source>
      <comment>путь к папке не должен быть пустым</comment>
      <translation>путь к папке не должен быть пустым</translation>
    </message>
    <message>
      <source>the folder %1 cannot be read</source>
      <comment>папку %1 не удалось прочитать</comment>
      <translation>папку %1 не удалось прочитать</translation>
    </message>
    <message>
      <source>could not write %1</source>
      <comment>не удалось записать %1</comment>
      <translation>не удалось записать %1</translation>
    </message>
    <message>
      <source>%1 folders could not be read; the disk is saved without what they hold</source>
      <comment>не удалось прочитать папок: %1; диск сохранён без их содержимого</comment>
      <translation>не удалось прочитать папок: %1; диск сохранён без их содержимого</translation>
    </message>
    <message>
      <source>the disk %1 cannot be read: %2</source>
      <comment>не удаётся прочитать диск %1: %2</comment>
      <translation>не удаётся прочитать диск %1: %2</translation>
    </message>
    <message>
      <source>its content file could not be read to its end</source>
      <comment>его файл содержимого не удалось дочитать до конца</comment>
      <translation>его файл содержимого не удалось дочитать до конца</translation>
    </message>
    <message>
      <source>its content file %1 is missing</source>
      <comment>его файл содержимого %1 отсутствует</comment>
      <translation>его файл содержимого %1 отсутствует</translation>
    </message>
    <message>
      <source>its content file %1 is not a regular file</source>
      <comment>его файл содержимого %1 не является обычным файлом</comment>
      <translation>его файл содержимого %1 не является обычным файлом</translation>
    </message>
    <message>
      <source>its content file %1 is empty</source>
      <comment>его файл содержимого %1 пуст</comment>
      <translation>его файл содержимого %1 пуст</translation>
    </message>
    <message>
      <source>its content file %1 is not a database</source>
      <comment>его файл содержимого %1 не является базой данных</comment>
      <translation>его файл содержимого %1 не является базой данных</translation>
    </message>
    <message>
      <source>its content file %1 has no table %2</source>
      <comment>в его файле содержимого %1 нет таблицы %2</comment>
      <translation>в его файле содержимого %1 нет таблицы %2</translation>
    </message>
    <message>
      <source>its content file %1 has no column %2</source>
      <comment>в его файле содержимого %1 нет столбца %2</comment>
      <translation>в его файле содержимого %1 нет столбца %2</translation>
    </message>
    <message>
      <source>its content file %1 cannot be read: %2</source>
      <comment>его файл содержимого %1 не читается: %2</comment>
      <translation>его файл содержимого %1 не читается: %2</translation>
    </message>
    <message>
      <source>--glob and --regex do not go together</source>
      <comment>--glob и --regex несовместимы</comment>
      <translation>--glob и --regex несовместимы</translation>
    </message>
    <message>
      <source>--in and --disk do not go together</source>
      <comment>--in и --disk несовместимы</comment>
      <translation>--in и --disk несовместимы</translation>
    </message>
    <message>
      <source>search: names matching PATTERN as a whole (* any characters, ? one), instead of TEXT.</source>
      <comment>search: имена, целиком подходящие под ШАБЛОН (* любые символы, ? один), вместо ТЕКСТА.</comment>
      <translation>search: имена, целиком подходящие под ШАБЛОН (* любые символы, ? один), вместо ТЕКСТА.</translation>
    </message>
    <message>
      <source>search: names matching the regular expression EXPR as a whole, instead of TEXT.</source>
      <comment>search: имена, целиком подходящие под регулярное выражение EXPR, вместо ТЕКСТА.</comment>
      <translation>search: имена, целиком подходящие под регулярное выражение EXPR, вместо ТЕКСТА.</translation>
    </message>
    <message>
      <source>search: at most SIZE bytes.</source>
      <comment>search: не больше SIZE байт.</comment>
      <translation>search: не больше SIZE байт.</translation>
    </message>
    <message>
      <source>search: modified at or after DATE (YYYY-MM-DD[THH:MM[:SS]], local time).</source>
      <comment>search: изменены в DATE или позже (ГГГГ-ММ-ДД[TЧЧ:ММ[:СС]], местное время).</comment>
      <translation>search: изменены в DATE или позже (ГГГГ-ММ-ДД[TЧЧ:ММ[:СС]], местное время).</translation>
    </message>
    <message>
      <source>search: modified before DATE.</source>
      <comment>search: изменены раньше DATE.</comment>
      <translation>search: изменены раньше DATE.</translation>
    </message>
    <message>
      <source>search: only files with one of the extensions LIST (comma-separated, any case).</source>
      <comment>search: только файлы с одним из расширений LIST (через запятую, любой регистр).</comment>
      <translation>search: только файлы с одним из расширений LIST (через запятую, любой регистр).</translation>
    </message>
    <message>
      <source>search: only the disk NAME.</source>
      <comment>search: только диск NAME.</comment>
      <translation>search: только диск NAME.</translation>
    </message>
    <message>
      <source>search: only what has a note.</source>
      <comment>search: только то, у чего есть примечание.</comment>
      <translation>search: только то, у чего есть примечание.</translation>
    </message>
    <message>
      <source>--%1 takes a number of bytes, optionally with K, M, G or T: %2</source>
      <comment>--%1 принимает число байт, можно с K, M, G или T: %2</comment>
      <translation>--%1 принимает число байт, можно с K, M, G или T: %2</translation>
    </message>
    <message>
      <source>--%1 takes a date YYYY-MM-DD, optionally with a time THH:MM or THH:MM:SS: %2</source>
      <comment>--%1 принимает дату ГГГГ-ММ-ДД, можно со временем TЧЧ:ММ или TЧЧ:ММ:СС: %2</comment>
      <translation>--%1 принимает дату ГГГГ-ММ-ДД, можно со временем TЧЧ:ММ или TЧЧ:ММ:СС: %2</translation>
    </message>
    <message>
      <source>--ext takes a list of extensions, split by commas</source>
      <comment>--ext принимает список расширений через запятую</comment>
      <translation>--ext принимает список расширений через запятую</translation>
    </message>
    <message>
      <source>update: only print the differences; exit status 3 when there are any.</source>
      <comment>update: только вывести отличия; код завершения 3, если они есть.</comment>
      <translation>update: только вывести отличия; код завершения 3, если они есть.</translation>
    </message>
    <message>
      <source>update: also from another disc (another serial) or an empty folder.</source>
      <comment>update: также с другого диска (другой серийный номер) или из пустой папки.</comment>
      <translation>update: также с другого диска (другой серийный номер) или из пустой папки.</translation>
    </message>
    <message>
      <source>the disk %1 is not connected: its folder %2 is not there and no mounted medium has its serial; name the folder to read</source>
      <comment>диск %1 не подключён: его папки %2 нет, и ни у одного подключённого носителя нет его серийного номера; укажите папку для чтения</comment>
      <translation>диск %1 не подключён: его папки %2 нет, и ни у одного подключённого носителя нет его серийного номера; укажите папку для чтения</translation>
    </message>
    <message>
      <source>the folder %1 is empty: updating from it would remove everything the disk holds; give --force to do so</source>
      <comment>папка %1 пуста: обновление из неё удалит всё содержимое диска; укажите --force, чтобы сделать это</comment>
      <translation>папка %1 пуста: обновление из неё удалит всё содержимое диска; укажите --force, чтобы сделать это</translation>
    </message>
    <message>
      <source>%1 holds another disc than the disk %2: its serial is %3, the disk's %4</source>
      <comment>в %1 другой диск, не %2: его серийный номер %3, а у диска %4</comment>
      <translation>в %1 другой диск, не %2: его серийный номер %3, а у диска %4</translation>
    </message>
    <message>
      <source>none</source>
      <comment>отсутствует</comment>
      <translation>отсутствует</translation>
    </message>
    <message>
      <source>; give --force to update from it anyway</source>
      <comment>; укажите --force, чтобы всё же обновить с него</comment>
      <translation>; укажите --force, чтобы всё же обновить с него</translation>
    </message>
    <message>
      <source>the disk %1 cannot be read to its end, so the notes of what cannot be read would be lost; give --force to update it anyway</source>
      <comment>диск %1 не читается до конца, и примечания непрочитанного были бы потеряны; укажите --force, чтобы всё же обновить его</comment>
      <translation>диск %1 не читается до конца, и примечания непрочитанного были бы потеряны; укажите --force, чтобы всё же обновить его</translation>
    </message>
    <message>
      <source>could not write the scan to %1: %2</source>
      <comment>не удалось записать сканирование в %1: %2</comment>
      <translation>не удалось записать сканирование в %1: %2</translation>
    </message>
    <message>
      <source>no checksum for %1: %2</source>
      <comment>нет контрольной суммы для %1: %2</comment>
      <translation>нет контрольной суммы для %1: %2</translation>
    </message>
    <message>
      <source>%1 files could not be read; the disk is saved without their checksums</source>
      <comment>не удалось прочитать файлов: %1; диск сохранён без их контрольных сумм</comment>
      <translation>не удалось прочитать файлов: %1; диск сохранён без их контрольных сумм</translation>
    </message>
    <message>
      <source>the disk %1 has no checksums: its files were not read when it was scanned (add or update it with --checksums)</source>
      <comment>у диска %1 нет контрольных сумм: его файлы не читались при сканировании (добавьте или обновите его с --checksums)</comment>
      <translation>у диска %1 нет контрольных сумм: его файлы не читались при сканировании (добавьте или обновите его с --checksums)</translation>
    </message>
    <message>
      <source>its checksums could not be read to their end</source>
      <comment>его контрольные суммы не удалось дочитать до конца</comment>
      <translation>его контрольные суммы не удалось дочитать до конца</translation>
    </message>
    <message>
      <source>no checksum for %1: the scan could not read it: %2</source>
      <comment>нет контрольной суммы для %1: при сканировании его не удалось прочитать: %2</comment>
      <translation>нет контрольной суммы для %1: при сканировании его не удалось прочитать: %2</translation>
    </message>
    <message>
      <source>left out %1: xxhsum cannot read a path with a line break</source>
      <comment>пропущен %1: xxhsum не читает путь с переводом строки</comment>
      <translation>пропущен %1: xxhsum не читает путь с переводом строки</translation>
    </message>
    <message>
      <source>%1 files were left out of the list</source>
      <comment>из списка пропущено файлов: %1</comment>
      <translation>из списка пропущено файлов: %1</translation>
    </message>
    <message>
      <source>search, duplicates: at least SIZE bytes (suffixes K, M, G, T: powers of 1024).</source>
      <comment>search, duplicates: не меньше SIZE байт (суффиксы K, M, G, T: степени 1024).</comment>
      <translation>search, duplicates: не меньше SIZE байт (суффиксы K, M, G, T: степени 1024).</translation>
    </message>
    <message>
      <source>search, duplicates: only the disks of the group Group/Sub and its sub-groups.</source>
      <comment>search, duplicates: только диски группы Группа/Подгруппа и её подгрупп.</comment>
      <translation>search, duplicates: только диски группы Группа/Подгруппа и её подгрупп.</translation>
    </message>
    <message>
      <source>search, saved, duplicates: one JSON object per line.</source>
      <comment>search, saved, duplicates: по объекту JSON в строке.</comment>
      <translation>search, saved, duplicates: по объекту JSON в строке.</translation>
    </message>
    <message>
      <source>saved: only the files without a copy on any disk.</source>
      <comment>saved: только файлы без копии на дисках.</comment>
      <translation>saved: только файлы без копии на дисках.</translation>
    </message>
    <message>
      <source>add, update: read every file and keep its checksum (update: also without it when the disk has checksums); saved: read every file and also count a file with the same checksum as a copy.</source>
      <comment>add, update: прочитать каждый файл и сохранить его контрольную сумму (update: и без этого параметра, если у диска есть контрольные суммы); saved: прочитать каждый файл и считать копией также файл с той же контрольной суммой.</comment>
      <translation>add, update: прочитать каждый файл и сохранить его контрольную сумму (update: и без этого параметра, если у диска есть контрольные суммы); saved: прочитать каждый файл и считать копией также файл с той же контрольной суммой.</translation>
    </message>
    <message>
      <source>search, add, list, export, update, checksums, saved, verify or duplicates.</source>
      <comment>search, add, list, export, update, checksums, saved, verify или duplicates.</comment>
      <translation>search, add, list, export, update, checksums, saved, verify или duplicates.</translation>
    </message>
    <message>
      <source>the folder %1 cannot be read: %2</source>
      <comment>не удаётся прочитать папку %1: %2</comment>
      <translation>не удаётся прочитать папку %1: %2</translation>
    </message>
    <message>
      <source>the folder %1 cannot be read: %2; its files are counted as without a copy</source>
      <comment>не удаётся прочитать папку %1: %2; её файлы считаются не имеющими копии</comment>
      <translation>не удаётся прочитать папку %1: %2; её файлы считаются не имеющими копии</translation>
    </message>
    <message>
      <source>no checksum for %1: %2; compared by name, size and date only</source>
      <comment>нет контрольной суммы для %1: %2; сравнивается только по имени, размеру и дате</comment>
      <translation>нет контрольной суммы для %1: %2; сравнивается только по имени, размеру и дате</translation>
    </message>
    <message>
      <source>%1 disks could not be read and were not compared</source>
      <comment>не удалось прочитать дисков: %1, они не сравнивались</comment>
      <translation>не удалось прочитать дисков: %1, они не сравнивались</translation>
    </message>
    <message>
      <source>this disk has no checksums: only sizes and dates were compared</source>
      <comment>у этого диска нет контрольных сумм: сравнены только размеры и даты</comment>
      <translation>у этого диска нет контрольных сумм: сравнены только размеры и даты</translation>
    </message>
    <message>
      <source>%1 folders could not be read; what they hold is counted as missing</source>
      <comment>не удалось прочитать папок: %1; их содержимое считается отсутствующим</comment>
      <translation>не удалось прочитать папок: %1; их содержимое считается отсутствующим</translation>
    </message>
    <message>
      <source>%1 verified from %2: unchanged %3, content changed %4, size or date changed %5, missing %6, new %7, unreadable %8</source>
      <comment>%1 проверен по %2: без изменений %3, изменено содержимое %4, изменены размер или дата %5, отсутствует %6, новых %7, не читается %8</comment>
      <translation>%1 проверен по %2: без изменений %3, изменено содержимое %4, изменены размер или дата %5, отсутствует %6, новых %7, не читается %8</translation>
    </message>
    <message>
      <source>add, update: also catalogue what archives hold (update: also without it when the disk has archive entries).</source>
      <comment>add, update: вносить в каталог и содержимое архивов (update: и без этого параметра, если у диска есть содержимое архивов).</comment>
      <translation>add, update: вносить в каталог и содержимое архивов (update: и без этого параметра, если у диска есть содержимое архивов).</translation>
    </message>
    <message>
      <source>--previews needs --media</source>
      <comment>--previews требует --media</comment>
      <translation>--previews требует --media</translation>
    </message>
    <message>
      <source>Verdalo disk catalogue, without a window.

Commands:
  search TEXT     disks, folders and files whose name, note or details contain TEXT,
                  one per line: disk, path, kind, size, remark (tab-separated);
                  --glob PATTERN or --regex EXPR instead of TEXT match whole names
  add PATH        scan the folder PATH into the catalogue as a new disk (--name, --group,
                  --checksums, --archives, --media, --previews)
  list [GROUP]    the groups and disks of GROUP (default: My Disks) with counts and sizes
  export DISK     the folders and files of DISK as CSV (--output, --details)
  update DISK [PATH]
                  scan DISK again from PATH (default: its source folder, or the mounted
                  medium with its serial) and replace its content; notes stay with their
                  paths, notes of removed items are appended to the disk's note;
                  one line per difference: +, - or ~, a tab, the path (folders end in /)
  checksums DISK  the checksums of DISK's files as xxhsum -H2 prints them, so that
                  xxhsum -c checks the mounted disc from its root folder
  saved FOLDER    each file of FOLDER and its sub-folders with the disks holding a copy
                  (same name, size and date; --checksums: also the same content), tab-
                  separated; --missing: only files without one; exit status 3 when some
                  file has no copy
  verify DISK [PATH]
                  read every file of DISK's folder or medium (or PATH) again and compare it
                  with the catalogue, checksums included; one line per file that differs:
                  content, changed, missing, new or unreadable, the path, the detail
                  (tab-separated); exit status 3 when any differs
  duplicates      files that are there more than once across the disks, by checksum or by
                  name, size and date (--min-size, --in, --json)</source>
      <comment>Каталог дисков Verdalo без окна.

Команды:
  search ТЕКСТ    диски, папки и файлы, в имени, примечании или сведениях которых есть ТЕКСТ,
                  по одному в строке: диск, путь, вид, размер, примечание (через табуляцию);
                  --glob ШАБЛОН или --regex ВЫРАЖЕНИЕ вместо ТЕКСТА сравнивают имена целиком
  add ПУТЬ        сканировать папку ПУТЬ в каталог как новый диск (--name, --group,
                  --checksums, --archives, --media, --previews)
  list [ГРУППА]   группы и диски ГРУППЫ (по умолчанию: Мои Диски) с количеством и размером
  export ДИСК     папки и файлы ДИСКА в формате CSV (--output, --details)
  update ДИСК [ПУТЬ]
                  заново сканировать ДИСК из ПУТИ (по умолчанию: его исходная папка или
                  подключённый носитель с его серийным номером) и заменить его содержимое;
                  примечания остаются у своих путей, примечания удалённого дописываются
                  к примечанию диска; по строке на отличие: +, - или ~, табуляция, путь
                  (папки оканчиваются на /)
  checksums ДИСК  контрольные суммы файлов ДИСКА в том виде, в каком их выводит
                  xxhsum -H2, чтобы xxhsum -c проверил подключённый диск из его корневой папки
  saved ПАПКА     каждый файл ПАПКИ и вложенных папок с дисками, на которых есть его копия
                  (то же имя, размер и дата; --checksums: также то же содержимое), через
                  табуляцию; --missing: только файлы без копии; код завершения 3, если
                  у какого-то файла нет копии
  verify ДИСК [ПУТЬ]
                  заново прочитать каждый файл папки или носителя ДИСКА (или ПУТИ) и сравнить
                  с каталогом, включая контрольные суммы; по строке на отличающийся файл:
                  content, changed, missing, new или unreadable, путь, подробности
                  (через табуляцию); код завершения 3, если что-то отличается
  duplicates      файлы, которые есть на дисках больше одного раза, по контрольной сумме или
                  по имени, размеру и дате (--min-size, --in, --json)</comment>
      <translation>Каталог дисков Verdalo без окна.

Команды:
  search ТЕКСТ    диски, папки и файлы, в имени, примечании или сведениях которых есть ТЕКСТ,
                  по одному в строке: диск, путь, вид, размер, примечание (через табуляцию);
                  --glob ШАБЛОН или --regex ВЫРАЖЕНИЕ вместо ТЕКСТА сравнивают имена целиком
  add ПУТЬ        сканировать папку ПУТЬ в каталог как новый диск (--name, --group,
                  --checksums, --archives, --media, --previews)
  list [ГРУППА]   группы и диски ГРУППЫ (по умолчанию: Мои Диски) с количеством и размером
  export ДИСК     папки и файлы ДИСКА в формате CSV (--output, --details)
  update ДИСК [ПУТЬ]
                  заново сканировать ДИСК из ПУТИ (по умолчанию: его исходная папка или
                  подключённый носитель с его серийным номером) и заменить его содержимое;
                  примечания остаются у своих путей, примечания удалённого дописываются
                  к примечанию диска; по строке на отличие: +, - или ~, табуляция, путь
                  (папки оканчиваются на /)
  checksums ДИСК  контрольные суммы файлов ДИСКА в том виде, в каком их выводит
                  xxhsum -H2, чтобы xxhsum -c проверил подключённый диск из его корневой папки
  saved ПАПКА     каждый файл ПАПКИ и вложенных папок с дисками, на которых есть его копия
                  (то же имя, размер и дата; --checksums: также то же содержимое), через
                  табуляцию; --missing: только файлы без копии; код завершения 3, если
                  у какого-то файла нет копии
  verify ДИСК [ПУТЬ]
                  заново прочитать каждый файл папки или носителя ДИСКА (или ПУТИ) и сравнить
                  с каталогом, включая контрольные суммы; по строке на отличающийся файл:
                  content, changed, missing, new или unreadable, путь, подробности
                  (через табуляцию); код завершения 3, если что-то отличается
  duplicates      файлы, которые есть на дисках больше одного раза, по контрольной сумме или
                  по имени, размеру и дате (--min-size, --in, --json)</translation>
    </message>
    <message>
      <source>add, update: also keep the details of photo, audio, video and PDF files, read from their headers (update: also without it when the disk has them).</source>
      <comment>add, update: сохранять и сведения о файлах фотографий, аудио, видео и PDF, прочитанные из их заголовков (update: и без этого параметра, если они у диска есть).</comment>
      <translation>add, update: сохранять и сведения о файлах фотографий, аудио, видео и PDF, прочитанные из их заголовков (update: и без этого параметра, если они у диска есть).</translation>
    </message>
    <message>
      <source>add, update: with --media, also keep a small picture of each photo, video and PDF (update: also without it when the disk has them).</source>
      <comment>add, update: вместе с --media хранить и маленькое изображение каждой фотографии, видео и PDF (update: и без этого параметра, если они у диска есть).</comment>
      <translation>add, update: вместе с --media хранить и маленькое изображение каждой фотографии, видео и PDF (update: и без этого параметра, если они у диска есть).</translation>
    </message>
    <message>
      <source>export: add the columns of the media details the scan read (photo, audio, video, PDF).</source>
      <comment>export: добавить столбцы сведений о медиа, прочитанных при сканировании (фото, аудио, видео, PDF).</comment>
      <translation>export: добавить столбцы сведений о медиа, прочитанных при сканировании (фото, аудио, видео, PDF).</translation>
    </message>
    <message>
      <source>search: only disks, folders or files (disk, folder, file), or files whose media details were read (photo, audio, video, pdf); several split by commas.</source>
      <comment>search: только диски, папки или файлы (disk, folder, file) либо файлы, сведения о медиа которых прочитаны (photo, audio, video, pdf); несколько через запятую.</comment>
      <translation>search: только диски, папки или файлы (disk, folder, file) либо файлы, сведения о медиа которых прочитаны (photo, audio, video, pdf); несколько через запятую.</translation>
    </message>
    <message>
      <source>search: media taken (or created) on DAY (YYYY-MM-DD) or later. A media filter makes TEXT optional.</source>
      <comment>search: медиа, снятые (или созданные) в день DAY (ГГГГ-ММ-ДД) или позже. С фильтром по медиа ТЕКСТ можно не указывать.</comment>
      <translation>search: медиа, снятые (или созданные) в день DAY (ГГГГ-ММ-ДД) или позже. С фильтром по медиа ТЕКСТ можно не указывать.</translation>
    </message>
    <message>
      <source>search: media taken (or created) before DAY.</source>
      <comment>search: медиа, снятые (или созданные) раньше дня DAY.</comment>
      <translation>search: медиа, снятые (или созданные) раньше дня DAY.</translation>
    </message>
    <message>
      <source>search: photos whose camera make and model hold TEXT (any case).</source>
      <comment>search: фото, у которых марка и модель камеры содержат TEXT (любой регистр).</comment>
      <translation>search: фото, у которых марка и модель камеры содержат TEXT (любой регистр).</translation>
    </message>
    <message>
      <source>search: media whose artist holds TEXT.</source>
      <comment>search: медиа, чей исполнитель содержит TEXT.</comment>
      <translation>search: медиа, чей исполнитель содержит TEXT.</translation>
    </message>
    <message>
      <source>search: media whose album holds TEXT.</source>
      <comment>search: медиа, чей альбом содержит TEXT.</comment>
      <translation>search: медиа, чей альбом содержит TEXT.</translation>
    </message>
    <message>
      <source>search: media lasting at least TIME (seconds, M:SS or H:MM:SS).</source>
      <comment>search: медиа длительностью не меньше TIME (секунды, М:СС или Ч:ММ:СС).</comment>
      <translation>search: медиа длительностью не меньше TIME (секунды, М:СС или Ч:ММ:СС).</translation>
    </message>
    <message>
      <source>search: photos and videos at least PIXELS wide.</source>
      <comment>search: фото и видео шириной не меньше PIXELS точек.</comment>
      <translation>search: фото и видео шириной не меньше PIXELS точек.</translation>
    </message>
    <message>
      <source>--kind takes disk, folder, file, photo, audio, video or pdf: %1</source>
      <comment>--kind принимает disk, folder, file, photo, audio, video или pdf: %1</comment>
      <translation>--kind принимает disk, folder, file, photo, audio, video или pdf: %1</translation>
    </message>
    <message>
      <source>--%1 takes a day YYYY-MM-DD: %2</source>
      <comment>--%1 принимает день ГГГГ-ММ-ДД: %2</comment>
      <translation>--%1 принимает день ГГГГ-ММ-ДД: %2</translation>
    </message>
    <message>
      <source>--%1 takes a text that is not empty</source>
      <comment>--%1 принимает непустой текст</comment>
      <translation>--%1 принимает непустой текст</translation>
    </message>
    <message>
      <source>--min-duration takes seconds, M:SS or H:MM:SS: %1</source>
      <comment>--min-duration принимает секунды, М:СС или Ч:ММ:СС: %1</comment>
      <translation>--min-duration принимает секунды, М:СС или Ч:ММ:СС: %1</translation>
    </message>
    <message>
      <source>--min-width takes a number of pixels: %1</source>
      <comment>--min-width принимает число точек: %1</comment>
      <translation>--min-width принимает число точек: %1</translation>
    </message>
  </context>
  <context>
    <name>ConnectedDisks</name>
    <message>
      <source>Connected: %1</source>
      <comment>Подключён: %1</comment>
      <translation>Подключён: %1</translation>
    </message>
  </context>
  <context>
    <name>ContentWarning</name>
    <message>
      <source>empty file</source>
      <comment>пустой файл</comment>
      <translation>пустой файл</translation>
    </message>
    <message>
      <source>not a database</source>
      <comment>не база данных</comment>
      <translation>не база данных</translation>
    </message>
    <message>
      <source>table %1 is missing</source>
      <comment>нет таблицы %1</comment>
      <translation>нет таблицы %1</translation>
    </message>
    <message>
      <source>column %1 is missing</source>
      <comment>нет столбца %1</comment>
      <translation>нет столбца %1</translation>
    </message>
    <message>
      <source>The content file of this disk is missing; it should be %1</source>
      <comment>Файл содержимого этого диска отсутствует; он должен быть здесь: %1</comment>
      <translation>Файл содержимого этого диска отсутствует; он должен быть здесь: %1</translation>
    </message>
    <message>
      <source>The content file of this disk is damaged (%1): %2</source>
      <comment>Файл содержимого этого диска повреждён (%1): %2</comment>
      <translation>Файл содержимого этого диска повреждён (%1): %2</translation>
    </message>
    <message>
      <source>Inconsistent rows dropped from the view: %1</source>
      <comment>Несогласованных строк скрыто: %1</comment>
      <translation>Несогласованных строк скрыто: %1</translation>
    </message>
    <message>
      <source>The content file of this disk has rows that contradict each other: %1</source>
      <comment>В файле содержимого этого диска есть противоречивые строки: %1</comment>
      <translation>В файле содержимого этого диска есть противоречивые строки: %1</translation>
    </message>
    <message>
      <source>skipped %1 disks whose content file is missing or damaged</source>
      <comment>пропущено дисков с отсутствующим или повреждённым файлом содержимого: %1</comment>
      <translation>пропущено дисков с отсутствующим или повреждённым файлом содержимого: %1</translation>
    </message>
    <message>
      <source>unreadable data</source>
      <comment>нечитаемые данные</comment>
      <translation>нечитаемые данные</translation>
    </message>
    <message>
      <source>The content file of this disk cannot be read: the system refuses this user access to %1</source>
      <comment>Файл содержимого этого диска не читается: система не даёт этому пользователю доступа к %1</comment>
      <translation>Файл содержимого этого диска не читается: система не даёт этому пользователю доступа к %1</translation>
    </message>
    <message>
      <source>not a regular file</source>
      <comment>не обычный файл</comment>
      <translation>не обычный файл</translation>
    </message>
    <message>
      <source>cannot be read: %1</source>
      <comment>не читается: %1</comment>
      <translation>не читается: %1</translation>
    </message>
  </context>
  <context>
    <name>DiskContentModel</name>
    <message>
      <source>Folder</source>
      <comment>Папка</comment>
      <translation>Папка</translation>
    </message>
    <message>
      <source>File</source>
      <comment>Файл</comment>
      <translation>Файл</translation>
    </message>
    <message>
      <source>%1 file</source>
      <comment>Файл %1</comment>
      <translation>Файл %1</translation>
    </message>
    <message>
      <source>Note: %1</source>
      <comment>Заметка: %1</comment>
      <translation>Заметка: %1</translation>
    </message>
    <message>
      <source>Name</source>
      <comment>Имя</comment>
      <translation>Имя</translation>
    </message>
    <message>
      <source>Note</source>
      <comment>Заметка</comment>
      <translation>Заметка</translation>
    </message>
    <message>
      <source>Size</source>
      <comment>Размер</comment>
      <translation>Размер</translation>
    </message>
    <message>
      <source>Modified</source>
      <comment>Изменён</comment>
      <translation>Изменён</translation>
    </message>
    <message>
      <source>Type</source>
      <comment>Тип</comment>
      <translation>Тип</translation>
    </message>
    <message>
      <source>Link</source>
      <comment>Ссылка</comment>
      <translation>Ссылка</translation>
    </message>
    <message>
      <source>Special file</source>
      <comment>Особый файл</comment>
      <translation>Особый файл</translation>
    </message>
    <message>
      <source>Archive: Enter lists what it holds</source>
      <comment>Архив: Enter показывает его содержимое</comment>
      <translation>Архив: Enter показывает его содержимое</translation>
    </message>
    <message>
      <source>An archive: double-click or Enter lists what it holds</source>
      <comment>Архив: двойной щелчок или Enter показывает его содержимое</comment>
      <translation>Архив: двойной щелчок или Enter показывает его содержимое</translation>
    </message>
    <message>
      <source>Being read</source>
      <comment>Читаются</comment>
      <translation>Читаются</translation>
    </message>
  </context>
  <context>
    <name>DuplicatesModel</name>
    <message>
      <source>File / Disk</source>
      <comment>Файл / Диск</comment>
      <translation>Файл / Диск</translation>
    </message>
    <message>
      <source>Path</source>
      <comment>Путь</comment>
      <translation>Путь</translation>
    </message>
    <message>
      <source>Size</source>
      <comment>Размер</comment>
      <translation>Размер</translation>
    </message>
    <message>
      <source>Copies</source>
      <comment>Копии</comment>
      <translation>Копии</translation>
    </message>
    <message>
      <source>Matched by</source>
      <comment>Совпадение</comment>
      <translation>Совпадение</translation>
    </message>
    <message>
      <source>Modified</source>
      <comment>Изменён</comment>
      <translation>Изменён</translation>
    </message>
    <message>
      <source>same content</source>
      <comment>содержимое</comment>
      <translation>содержимое</translation>
    </message>
    <message>
      <source>same name, size and date</source>
      <comment>имя, размер и дата</comment>
      <translation>имя, размер и дата</translation>
    </message>
    <message>
      <source>To save</source>
      <comment>Экономия</comment>
      <translation>Экономия</translation>
    </message>
  </context>
  <context>
    <name>MainWindow</name>
    <message>
      <source>Drive tracking is off: the system's device events cannot be read</source>
      <comment>Слежение за дисководами выключено: события устройств системы недоступны</comment>
      <translation>Слежение за дисководами выключено: события устройств системы недоступны</translation>
    </message>
    <message>
      <source>Navigation</source>
      <comment>Навигация</comment>
      <translation>Навигация</translation>
    </message>
    <message>
      <source>Import</source>
      <comment>Импорт</comment>
      <translation>Импорт</translation>
    </message>
    <message>
      <source>Exit</source>
      <comment>Выход</comment>
      <translation>Выход</translation>
    </message>
    <message>
      <source>Back</source>
      <comment>Назад</comment>
      <translation>Назад</translation>
    </message>
    <message>
      <source>Forward</source>
      <comment>Вперед</comment>
      <translation>Вперед</translation>
    </message>
    <message>
      <source>To search</source>
      <comment>К поиску</comment>
      <translation>К поиску</translation>
    </message>
    <message>
      <source>New Group</source>
      <comment>Новая Группа</comment>
      <translation>Новая Группа</translation>
    </message>
    <message>
      <source>New Disk</source>
      <comment>Новый Диск</comment>
      <translation>Новый Диск</translation>
    </message>
    <message>
      <source>Add some Disks</source>
      <comment>Добавить несколько Дисков</comment>
      <translation>Добавить несколько Дисков</translation>
    </message>
    <message>
      <source>Move</source>
      <comment>Перенести</comment>
      <translation>Перенести</translation>
    </message>
    <message>
      <source>Delete</source>
      <comment>Удалить</comment>
      <translation>Удалить</translation>
    </message>
    <message>
      <source>Note</source>
      <comment>Заметки</comment>
      <translation>Заметки</translation>
    </message>
    <message>
      <source>Property</source>
      <comment>Свойства</comment>
      <translation>Свойства</translation>
    </message>
    <message>
      <source>English</source>
      <comment>English</comment>
      <translation>English</translation>
    </message>
    <message>
      <source>About</source>
      <comment>О программе</comment>
      <translation>О программе</translation>
    </message>
    <message>
      <source>Start</source>
      <comment>Начало</comment>
      <translation>Начало</translation>
    </message>
    <message>
      <source>Search</source>
      <comment>Поиск</comment>
      <translation>Поиск</translation>
    </message>
    <message>
      <source>Saved Files</source>
      <comment>Сохраненные Файлы</comment>
      <translation>Сохраненные Файлы</translation>
    </message>
    <message>
      <source>My Disks</source>
      <comment>Мои Диски</comment>
      <translation>Мои Диски</translation>
    </message>
    <message>
      <source>The disk "%1" could not be deleted.</source>
      <comment>Диск "%1" не удалось удалить.</comment>
      <translation>Диск "%1" не удалось удалить.</translation>
    </message>
    <message>
      <source>The group "%1" could not be deleted.</source>
      <comment>Группу "%1" не удалось удалить.</comment>
      <translation>Группу "%1" не удалось удалить.</translation>
    </message>
    <message>
      <source>Move group</source>
      <comment>Перенести группу</comment>
      <translation>Перенести группу</translation>
    </message>
    <message>
      <source>Move Disk</source>
      <comment>Перенести диск</comment>
      <translation>Перенести диск</translation>
    </message>
    <message>
      <source>The disk "%1" could not be stored in the catalogue.</source>
      <comment>Диск "%1" не удалось сохранить в каталоге.</comment>
      <translation>Диск "%1" не удалось сохранить в каталоге.</translation>
    </message>
    <message>
      <source>The changes of the group "%1" could not be saved.</source>
      <comment>Изменения группы "%1" не удалось сохранить.</comment>
      <translation>Изменения группы "%1" не удалось сохранить.</translation>
    </message>
    <message>
      <source>The changes of the disk "%1" could not be saved.</source>
      <comment>Изменения диска "%1" не удалось сохранить.</comment>
      <translation>Изменения диска "%1" не удалось сохранить.</translation>
    </message>
    <message>
      <source>The group "%1" could not be moved.</source>
      <comment>Группу "%1" не удалось перенести.</comment>
      <translation>Группу "%1" не удалось перенести.</translation>
    </message>
    <message>
      <source>The disk "%1" could not be moved.</source>
      <comment>Диск "%1" не удалось перенести.</comment>
      <translation>Диск "%1" не удалось перенести.</translation>
    </message>
    <message>
      <source>Disks added </source>
      <comment>Дисков добавлено </comment>
      <translation>Дисков добавлено </translation>
    </message>
    <message>
      <source>Русский</source>
      <comment>Русский</comment>
      <translation>Русский</translation>
    </message>
    <message>
      <source>%1 files in %2 belong to no disk and are left as they are: %3</source>
      <comment>%1 файлов в %2 не относятся ни к одному диску и оставлены как есть: %3</comment>
      <translation>%1 файлов в %2 не относятся ни к одному диску и оставлены как есть: %3</translation>
    </message>
    <message>
      <source>Export to CSV</source>
      <comment>Экспорт в CSV</comment>
      <translation>Экспорт в CSV</translation>
    </message>
    <message>
      <source>Search results</source>
      <comment>Результаты поиска</comment>
      <translation>Результаты поиска</translation>
    </message>
    <message>
      <source>CSV files (*.csv);;All files (*)</source>
      <comment>Файлы CSV (*.csv);;Все файлы (*)</comment>
      <translation>Файлы CSV (*.csv);;Все файлы (*)</translation>
    </message>
    <message>
      <source>Exporting to %1</source>
      <comment>Экспорт в %1</comment>
      <translation>Экспорт в %1</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отменить</comment>
      <translation>Отменить</translation>
    </message>
    <message>
      <source>Exported to %1</source>
      <comment>Экспортировано в %1</comment>
      <translation>Экспортировано в %1</translation>
    </message>
    <message>
      <source>Export canceled</source>
      <comment>Экспорт отменён</comment>
      <translation>Экспорт отменён</translation>
    </message>
    <message>
      <source>The list could not be written to %1.</source>
      <comment>Не удалось записать список в %1.</comment>
      <translation>Не удалось записать список в %1.</translation>
    </message>
    <message>
      <source>The settings cannot be saved in %1: the language chosen holds until the program ends</source>
      <comment>Настройки не удаётся сохранить в %1: выбранный язык действует до конца работы программы</comment>
      <translation>Настройки не удаётся сохранить в %1: выбранный язык действует до конца работы программы</translation>
    </message>
    <message>
      <source>Delete the group "%1" from the catalogue?
Disks in it: %2 (%3).</source>
      <comment>Удалить из каталога группу "%1"?
Дисков в ней: %2 (%3).</comment>
      <translation>Удалить из каталога группу "%1"?
Дисков в ней: %2 (%3).</translation>
    </message>
    <message>
      <source>Delete the disk "%1" (%2) from the catalogue?</source>
      <comment>Удалить из каталога диск "%1" (%2)?</comment>
      <translation>Удалить из каталога диск "%1" (%2)?</translation>
    </message>
    <message>
      <source>&amp;Export to CSV</source>
      <comment>&amp;Экспорт в CSV</comment>
      <translation>&amp;Экспорт в CSV</translation>
    </message>
    <message>
      <source>&amp;Folder...</source>
      <comment>&amp;Папка...</comment>
      <translation>&amp;Папка...</translation>
    </message>
    <message>
      <source>Folder with &amp;Sub-folders...</source>
      <comment>Папка с п&amp;одпапками...</comment>
      <translation>Папка с п&amp;одпапками...</translation>
    </message>
    <message>
      <source>&amp;Whole Disk...</source>
      <comment>&amp;Весь диск...</comment>
      <translation>&amp;Весь диск...</translation>
    </message>
    <message>
      <source>Search &amp;Results...</source>
      <comment>&amp;Результаты поиска...</comment>
      <translation>&amp;Результаты поиска...</translation>
    </message>
    <message>
      <source>&amp;File</source>
      <comment>&amp;Файл</comment>
      <translation>&amp;Файл</translation>
    </message>
    <message>
      <source>&amp;Navigation</source>
      <comment>&amp;Навигация</comment>
      <translation>&amp;Навигация</translation>
    </message>
    <message>
      <source>&amp;Data</source>
      <comment>&amp;Данные</comment>
      <translation>&amp;Данные</translation>
    </message>
    <message>
      <source>&amp;Language</source>
      <comment>&amp;Язык</comment>
      <translation>&amp;Язык</translation>
    </message>
    <message>
      <source>&amp;Help</source>
      <comment>&amp;Помощь</comment>
      <translation>&amp;Помощь</translation>
    </message>
    <message>
      <source>Reload</source>
      <comment>Обновить</comment>
      <translation>Обновить</translation>
    </message>
    <message>
      <source>&amp;Import</source>
      <comment>&amp;Импорт</comment>
      <translation>&amp;Импорт</translation>
    </message>
    <message>
      <source>E&amp;xit</source>
      <comment>В&amp;ыход</comment>
      <translation>В&amp;ыход</translation>
    </message>
    <message>
      <source>&amp;Back</source>
      <comment>&amp;Назад</comment>
      <translation>&amp;Назад</translation>
    </message>
    <message>
      <source>&amp;Forward</source>
      <comment>&amp;Вперед</comment>
      <translation>&amp;Вперед</translation>
    </message>
    <message>
      <source>To &amp;search</source>
      <comment>К &amp;поиску</comment>
      <translation>К &amp;поиску</translation>
    </message>
    <message>
      <source>New &amp;Group</source>
      <comment>Новая &amp;Группа</comment>
      <translation>Новая &amp;Группа</translation>
    </message>
    <message>
      <source>New &amp;Disk</source>
      <comment>Новый &amp;Диск</comment>
      <translation>Новый &amp;Диск</translation>
    </message>
    <message>
      <source>&amp;Add some Disks</source>
      <comment>Добавить &amp;несколько Дисков</comment>
      <translation>Добавить &amp;несколько Дисков</translation>
    </message>
    <message>
      <source>&amp;Move</source>
      <comment>П&amp;еренести</comment>
      <translation>П&amp;еренести</translation>
    </message>
    <message>
      <source>De&amp;lete</source>
      <comment>&amp;Удалить</comment>
      <translation>&amp;Удалить</translation>
    </message>
    <message>
      <source>&amp;Note</source>
      <comment>&amp;Заметки</comment>
      <translation>&amp;Заметки</translation>
    </message>
    <message>
      <source>&amp;Property</source>
      <comment>&amp;Свойства</comment>
      <translation>&amp;Свойства</translation>
    </message>
    <message>
      <source>&amp;English</source>
      <comment>&amp;English</comment>
      <translation>&amp;English</translation>
    </message>
    <message>
      <source>&amp;Русский</source>
      <comment>&amp;Русский</comment>
      <translation>&amp;Русский</translation>
    </message>
    <message>
      <source>&amp;About</source>
      <comment>&amp;О программе</comment>
      <translation>&amp;О программе</translation>
    </message>
    <message>
      <source>&amp;Reload</source>
      <comment>&amp;Обновить</comment>
      <translation>&amp;Обновить</translation>
    </message>
    <message>
      <source>Tool Bar</source>
      <comment>Панель инструментов</comment>
      <translation>Панель инструментов</translation>
    </message>
    <message>
      <source>More Commands</source>
      <comment>Другие команды</comment>
      <translation>Другие команды</translation>
    </message>
    <message>
      <source>The catalogue was changed by another program and has been read again</source>
      <comment>Каталог изменён другой программой и прочитан заново</comment>
      <translation>Каталог изменён другой программой и прочитан заново</translation>
    </message>
    <message>
      <source>Update Disk...</source>
      <comment>Обновить диск...</comment>
      <translation>Обновить диск...</translation>
    </message>
    <message>
      <source>Update Disk</source>
      <comment>Обновить диск</comment>
      <translation>Обновить диск</translation>
    </message>
    <message>
      <source>&amp;Update Disk...</source>
      <comment>О&amp;бновить диск...</comment>
      <translation>О&amp;бновить диск...</translation>
    </message>
    <message>
      <source>Choose a disk to update first</source>
      <comment>Сначала выберите диск для обновления</comment>
      <translation>Сначала выберите диск для обновления</translation>
    </message>
    <message>
      <source>The disk %1 has been updated</source>
      <comment>Диск %1 обновлён</comment>
      <translation>Диск %1 обновлён</translation>
    </message>
    <message>
      <source>Duplicates</source>
      <comment>Дубликаты</comment>
      <translation>Дубликаты</translation>
    </message>
    <message>
      <source>Dupl&amp;icates</source>
      <comment>Дуб&amp;ликаты</comment>
      <translation>Дуб&amp;ликаты</translation>
    </message>
    <message>
      <source>Verify Disk</source>
      <comment>Проверить диск</comment>
      <translation>Проверить диск</translation>
    </message>
    <message>
      <source>Choose a disk to verify first</source>
      <comment>Сначала выберите диск для проверки</comment>
      <translation>Сначала выберите диск для проверки</translation>
    </message>
    <message>
      <source>Verify Disk...</source>
      <comment>Проверить диск...</comment>
      <translation>Проверить диск...</translation>
    </message>
    <message>
      <source>&amp;Verify Disk...</source>
      <comment>&amp;Проверить диск...</comment>
      <translation>&amp;Проверить диск...</translation>
    </message>
    <message>
      <source>The settings cannot be saved in %1: the tick holds until the program ends</source>
      <comment>Настройки не удаётся сохранить в %1: отметка действует до конца работы программы</comment>
      <translation>Настройки не удаётся сохранить в %1: отметка действует до конца работы программы</translation>
    </message>
    <message>
      <source>With &amp;Media Details (disk and folders)</source>
      <comment>Со сведениями о &amp;медиа (диск и папки)</comment>
      <translation>Со сведениями о &amp;медиа (диск и папки)</translation>
    </message>
  </context>
  <context>
    <name>MediaDetailsText</name>
    <message>
      <source>Photo</source>
      <comment>Фотография</comment>
      <translation>Фотография</translation>
    </message>
    <message>
      <source>Audio</source>
      <comment>Аудио</comment>
      <translation>Аудио</translation>
    </message>
    <message>
      <source>Video</source>
      <comment>Видео</comment>
      <translation>Видео</translation>
    </message>
    <message>
      <source>PDF</source>
      <comment>PDF</comment>
      <translation>PDF</translation>
    </message>
    <message>
      <source>Problem</source>
      <comment>Неполадка</comment>
      <translation>Неполадка</translation>
    </message>
    <message>
      <source>details unreadable: %1</source>
      <comment>сведения не прочитаны: %1</comment>
      <translation>сведения не прочитаны: %1</translation>
    </message>
    <message>
      <source>Kind</source>
      <comment>Вид</comment>
      <translation>Вид</translation>
    </message>
    <message>
      <source>Title</source>
      <comment>Название</comment>
      <translation>Название</translation>
    </message>
    <message>
      <source>Date taken</source>
      <comment>Дата съёмки</comment>
      <translation>Дата съёмки</translation>
    </message>
    <message>
      <source>Created</source>
      <comment>Создан</comment>
      <translation>Создан</translation>
    </message>
    <message>
      <source>Camera</source>
      <comment>Камера</comment>
      <translation>Камера</translation>
    </message>
    <message>
      <source>Lens</source>
      <comment>Объектив</comment>
      <translation>Объектив</translation>
    </message>
    <message>
      <source>Dimensions</source>
      <comment>Размеры</comment>
      <translation>Размеры</translation>
    </message>
    <message>
      <source>Position</source>
      <comment>Место</comment>
      <translation>Место</translation>
    </message>
    <message>
      <source>Exposure</source>
      <comment>Выдержка</comment>
      <translation>Выдержка</translation>
    </message>
    <message>
      <source> s</source>
      <comment> с</comment>
      <translation> с</translation>
    </message>
    <message>
      <source>Aperture</source>
      <comment>Диафрагма</comment>
      <translation>Диафрагма</translation>
    </message>
    <message>
      <source>ISO</source>
      <comment>ISO</comment>
      <translation>ISO</translation>
    </message>
    <message>
      <source>Artist</source>
      <comment>Исполнитель</comment>
      <translation>Исполнитель</translation>
    </message>
    <message>
      <source>Album</source>
      <comment>Альбом</comment>
      <translation>Альбом</translation>
    </message>
    <message>
      <source>Track</source>
      <comment>Дорожка</comment>
      <translation>Дорожка</translation>
    </message>
    <message>
      <source>Year</source>
      <comment>Год</comment>
      <translation>Год</translation>
    </message>
    <message>
      <source>Genre</source>
      <comment>Жанр</comment>
      <translation>Жанр</translation>
    </message>
    <message>
      <source>Duration</source>
      <comment>Длительность</comment>
      <translation>Длительность</translation>
    </message>
    <message>
      <source>Frame rate</source>
      <comment>Частота кадров</comment>
      <translation>Частота кадров</translation>
    </message>
    <message>
      <source>%1 fps</source>
      <comment>%1 кадр/с</comment>
      <translation>%1 кадр/с</translation>
    </message>
    <message>
      <source>Video codec</source>
      <comment>Видеокодек</comment>
      <translation>Видеокодек</translation>
    </message>
    <message>
      <source>Audio codec</source>
      <comment>Аудиокодек</comment>
      <translation>Аудиокодек</translation>
    </message>
    <message>
      <source>Bit rate</source>
      <comment>Битрейт</comment>
      <translation>Битрейт</translation>
    </message>
    <message>
      <source>%1 kbit/s</source>
      <comment>%1 кбит/с</comment>
      <translation>%1 кбит/с</translation>
    </message>
    <message>
      <source>Sample rate</source>
      <comment>Частота дискретизации</comment>
      <translation>Частота дискретизации</translation>
    </message>
    <message>
      <source>%1 Hz</source>
      <comment>%1 Гц</comment>
      <translation>%1 Гц</translation>
    </message>
    <message>
      <source>Author</source>
      <comment>Автор</comment>
      <translation>Автор</translation>
    </message>
    <message>
      <source>Pages</source>
      <comment>Страниц</comment>
      <translation>Страниц</translation>
    </message>
  </context>
  <context>
    <name>PickFolder</name>
    <message>
      <source>Pick the source</source>
      <comment>Выбор источника</comment>
      <translation>Выбор источника</translation>
    </message>
    <message>
      <source>Pick</source>
      <comment>Выбрать</comment>
      <translation>Выбрать</translation>
    </message>
    <message>
      <source>Cancel</source>
      <comment>Отменить</comment>
      <translation>Отменить</translation>
    </message>
    <message>
      <source>Folders</source>
      <comment>Папки</comment>
      <translation>Папки</translation>
    </message>
    <message>
      <source>Chosen folder</source>
      <comment>Выбранная папка</comment>
      <translation>Выбранная папка</translation>
    </message>
  </context>
  <context>
    <name>QObject</name>
    <message>
      <source>My Disks</source>
      <comment>Мои Диски</comment>
      <translation>Мои Диски</translation>
    </message>
    <message>
      <source>Enter the valid Group name</source>
      <comment>Введите приемлимое имя Группы</comment>
      <translation>Введите приемлимое имя Группы</translation>
    </message>
    <message>
      <source>Enter the valid Group name</source>
      <comment>Введите приемлимое имя группы</comment>
      <translation>Введите приемлимое имя группы</translation>
    </message>
    <message>
      <source>A Group with the name &lt;b&gt; </source>
      <comment>Группа с именем &lt;b&gt; </comment>
      <translation>Группа с именем &lt;b&gt; </translation>
    </message>
    <message>
      <source> &lt;/b&gt; already exists for current path</source>
      <comment> &lt;/b&gt; уже существует по этому пути</comment>
      <translation> &lt;/b&gt; уже существует по этому пути</translation>
    </message>
    <message>
      <source>Enter the valid Disk name</source>
      <comment>Введите приемлимое имя Диска</comment>
      <translation>Введите приемлимое имя Диска</translation>
    </message>
    <message>
      <source>Enter the valid Disk name</source>
      <comment>Введите приемлимое имя диска</comment>
      <translation>Введите приемлимое имя диска</translation>
    </message>
    <message>
      <source>Insert a disc with data</source>
      <comment>Вставьте диск с данными</comment>
      <translation>Вставьте диск с данными</translation>
    </message>
    <message>
      <source>Enter searched text</source>
      <comment>Введите текст для поиска</comment>
      <translation>Введите текст для поиска</translation>
    </message>
    <message>
      <source>This field must be filled </source>
      <comment>Это поле должно быть заполнено </comment>
      <translation>Это поле должно быть заполнено </translation>
    </message>
    <message>
      <source>Disk with the name &lt;b&gt; </source>
      <comment>Диск с именем &lt;b&gt; </comment>
      <translation>Диск с именем &lt;b&gt; </translation>
    </message>
    <message>
      <source>&lt;/b&gt; already exists</source>
      <comment>&lt;/b&gt; уже существует</comment>
      <translation>&lt;/b&gt; уже существует</translation>
    </message>
    <message>
      <source>The Disk name &lt;b&gt; </source>
      <comment>Имя Диска &lt;b&gt; </comment>
      <translation>Имя Диска &lt;b&gt; </translation>
    </message>
    <message>
      <source>&lt;/b&gt; is incorrent. Symbols &lt;pre&gt; &amp;lt;, &amp;gt;, :, ", /, \, |, ?, * &lt;/pre&gt; and special device name are dinied</source>
      <comment>&lt;/b&gt; некорректное. Символы &lt;pre&gt; &amp;lt;, &amp;gt;, :, ", /, &amp;#92;, |, ?, * &lt;/pre&gt; и специальные имена устройств запрещены.</comment>
      <translation>&lt;/b&gt; некорректное. Символы &lt;pre&gt; &amp;lt;, &amp;gt;, :, ", /, &amp;#92;, |, ?, * &lt;/pre&gt; и специальные имена устройств запрещены.</translation>
    </message>
    <message>
      <source>This is an empty disk </source>
      <comment>Это пустой диск </comment>
      <translation>Это пустой диск </translation>
    </message>
    <message>
      <source>The file &lt;b&gt;%1&lt;/b&gt; is in the way of this disk's content file</source>
      <comment>Файл &lt;b&gt;%1&lt;/b&gt; мешает файлу содержимого этого диска</comment>
      <translation>Файл &lt;b&gt;%1&lt;/b&gt; мешает файлу содержимого этого диска</translation>
    </message>
    <message>
      <source>Checksums of all files</source>
      <comment>Контрольные суммы всех файлов</comment>
      <translation>Контрольные суммы всех файлов</translation>
    </message>
    <message>
      <source>After the scan, read every file and keep its checksum, to check the disc later; takes as long as reading the whole disc</source>
      <comment>После сканирования прочитать каждый файл и сохранить его контрольную сумму, чтобы позже проверить диск; занимает столько же времени, сколько чтение всего диска</comment>
      <translation>После сканирования прочитать каждый файл и сохранить его контрольную сумму, чтобы позже проверить диск; занимает столько же времени, сколько чтение всего диска</translation>
    </message>
    <message>
      <source>The settings cannot be saved in %1: the tick holds until the program ends</source>
      <comment>Настройки не удаётся сохранить в %1: отметка действует до конца работы программы</comment>
      <translation>Настройки не удаётся сохранить в %1: отметка действует до конца работы программы</translation>
    </message>
    <message>
      <source>files that could not be read for their checksums: %1</source>
      <comment>файлов, не прочитанных для контрольных сумм: %1</comment>
      <translation>файлов, не прочитанных для контрольных сумм: %1</translation>
    </message>
    <message>
      <source>%1 files could not be read and have no checksum. The disk keeps them with their names, sizes and dates.</source>
      <comment>Не удалось прочитать файлов: %1, у них нет контрольной суммы. Диск хранит их с именами, размерами и датами.</comment>
      <translation>Не удалось прочитать файлов: %1, у них нет контрольной суммы. Диск хранит их с именами, размерами и датами.</translation>
    </message>
    <message>
      <source>Pick</source>
      <comment>Выбрать</comment>
      <translation>Выбрать</translation>
    </message>
    <message>
      <source>Progress</source>
      <comment>Выполнение</comment>
      <translation>Выполнение</translation>
    </message>
    <message>
      <source>Stop</source>
      <comment>Остановить</comment>
      <translation>Остановить</translation>
    </message>
    <message>
      <source>Read from</source>
      <comment>Читать из</comment>
      <translation>Читать из</translation>
    </message>
    <message>
      <source>Look inside archives</source>
      <comment>Заглядывать в архивы</comment>
      <translation>Заглядывать в архивы</translation>
    </message>
    <message>
      <source>Also catalogue what zip, 7z, rar, tar, ISO and other archives hold, read from their headers; nothing is unpacked and no password is asked</source>
      <comment>Вносить в каталог и содержимое архивов zip, 7z, rar, tar, ISO и других, прочитанное из их заголовков; ничего не распаковывается, пароль не спрашивается</comment>
      <translation>Вносить в каталог и содержимое архивов zip, 7z, rar, tar, ISO и других, прочитанное из их заголовков; ничего не распаковывается, пароль не спрашивается</translation>
    </message>
    <message>
      <source>Read media details</source>
      <comment>Читать сведения о медиафайлах</comment>
      <translation>Читать сведения о медиафайлах</translation>
    </message>
    <message>
      <source>Also keep the details of photos (date taken, camera, size, place), audio (artist, album, title, length), video (length, size, codecs) and PDF files (title, author, pages), read from their headers</source>
      <comment>Сохранять и сведения о фотографиях (дата съёмки, камера, размер, место), аудио (исполнитель, альбом, название, длительность), видео (длительность, размер, кодеки) и файлах PDF (название, автор, страницы), прочитанные из их заголовков</comment>
      <translation>Сохранять и сведения о фотографиях (дата съёмки, камера, размер, место), аудио (исполнитель, альбом, название, длительность), видео (длительность, размер, кодеки) и файлах PDF (название, автор, страницы), прочитанные из их заголовков</translation>
    </message>
    <message>
      <source>with previews</source>
      <comment>с эскизами</comment>
      <translation>с эскизами</translation>
    </message>
    <message>
      <source>Keep a small picture of each photo, video and PDF in the catalogue, a few kilobytes each</source>
      <comment>Хранить в каталоге маленькое изображение каждой фотографии, видео и PDF, по несколько килобайт</comment>
      <translation>Хранить в каталоге маленькое изображение каждой фотографии, видео и PDF, по несколько килобайт</translation>
    </message>
  </context>
  <context>
    <name>RealItem</name>
    <message>
      <source>The disk is not connected.</source>
      <comment>Диск не подключён.</comment>
      <translation>Диск не подключён.</translation>
    </message>
    <message>
      <source>The catalogue holds the name "%1", which cannot be a name on a disk; nothing was opened.</source>
      <comment>В каталоге записано имя "%1", которое не может быть именем на диске; ничего не открыто.</comment>
      <translation>В каталоге записано имя "%1", которое не может быть именем на диске; ничего не открыто.</translation>
    </message>
    <message>
      <source>The folders above "%1" cannot be read from the catalogue.</source>
      <comment>Папки над "%1" не удаётся прочитать из каталога.</comment>
      <translation>Папки над "%1" не удаётся прочитать из каталога.</translation>
    </message>
    <message>
      <source>No application could open "%1".</source>
      <comment>Ни одно приложение не смогло открыть "%1".</comment>
      <translation>Ни одно приложение не смогло открыть "%1".</translation>
    </message>
    <message>
      <source>"%1" is not on the disk now.</source>
      <comment>"%1" сейчас нет на диске.</comment>
      <translation>"%1" сейчас нет на диске.</translation>
    </message>
    <message>
      <source>"%1" is a symbolic link; links are not followed.</source>
      <comment>"%1" — символическая ссылка; по ссылкам переход не выполняется.</comment>
      <translation>"%1" — символическая ссылка; по ссылкам переход не выполняется.</translation>
    </message>
    <message>
      <source>"%1" is not a folder now.</source>
      <comment>"%1" сейчас не папка.</comment>
      <translation>"%1" сейчас не папка.</translation>
    </message>
    <message>
      <source>"%1" is not a regular file now.</source>
      <comment>"%1" сейчас не обычный файл.</comment>
      <translation>"%1" сейчас не обычный файл.</translation>
    </message>
    <message>
      <source>"%1" cannot be read: %2</source>
      <comment>"%1" не удаётся прочитать: %2</comment>
      <translation>"%1" не удаётся прочитать: %2</translation>
    </message>
    <message>
      <source>"%1" is inside an archive; it is no file of its own on the disk.</source>
      <comment>"%1" находится внутри архива; на диске это не отдельный файл.</comment>
      <translation>"%1" находится внутри архива; на диске это не отдельный файл.</translation>
    </message>
  </context>
  <context>
    <name>SearchOptions</name>
    <message>
      <source>the pattern is empty</source>
      <comment>шаблон пуст</comment>
      <translation>шаблон пуст</translation>
    </message>
    <message>
      <source>the regular expression is invalid at character %1: %2</source>
      <comment>регулярное выражение ошибочно в символе %1: %2</comment>
      <translation>регулярное выражение ошибочно в символе %1: %2</translation>
    </message>
    <message>
      <source>the smallest size is above the largest</source>
      <comment>наименьший размер больше наибольшего</comment>
      <translation>наименьший размер больше наибольшего</translation>
    </message>
    <message>
      <source>the first date is after the last</source>
      <comment>начальная дата позже конечной</comment>
      <translation>начальная дата позже конечной</translation>
    </message>
    <message>
      <source>the extension "%1" is not a name's ending without its dot</source>
      <comment>расширение «%1» не является окончанием имени без точки</comment>
      <translation>расширение «%1» не является окончанием имени без точки</translation>
    </message>
    <message>
      <source>the first date taken is after the last</source>
      <comment>начальная дата съёмки позже конечной</comment>
      <translation>начальная дата съёмки позже конечной</translation>
    </message>
  </context>
  <context>
    <name>SearchResultsModel</name>
    <message>
      <source>Disk %1, %2</source>
      <comment>Диск %1, %2</comment>
      <translation>Диск %1, %2</translation>
    </message>
    <message>
      <source>Folder %1, %2, on %3 in %4</source>
      <comment>Папка %1, %2, на диске %3 в %4</comment>
      <translation>Папка %1, %2, на диске %3 в %4</translation>
    </message>
    <message>
      <source>File %1, %2, on %3 in %4</source>
      <comment>Файл %1, %2, на диске %3 в %4</comment>
      <translation>Файл %1, %2, на диске %3 в %4</translation>
    </message>
    <message>
      <source>Folder %1 inside an archive, %2, on %3 in %4</source>
      <comment>Папка %1 в архиве, %2, на диске %3 в %4</comment>
      <translation>Папка %1 в архиве, %2, на диске %3 в %4</translation>
    </message>
    <message>
      <source>File %1 inside an archive, %2, on %3 in %4</source>
      <comment>Файл %1 в архиве, %2, на диске %3 в %4</comment>
      <translation>Файл %1 в архиве, %2, на диске %3 в %4</translation>
    </message>
  </context>
  <context>
    <name>SizeText</name>
    <message>
      <source>b</source>
      <comment>б</comment>
      <translation>б</translation>
    </message>
    <message>
      <source>kb</source>
      <comment>Кб</comment>
      <translation>Кб</translation>
    </message>
    <message>
      <source>Mb</source>
      <comment>Мб</comment>
      <translation>Мб</translation>
    </message>
    <message>
      <source>Gb</source>
      <comment>Гб</comment>
      <translation>Гб</translation>
    </message>
    <message>
      <source>Tb</source>
      <comment>Тб</comment>
      <translation>Тб</translation>
    </message>
    <message>
      <source>Pb</source>
      <comment>Пб</comment>
      <translation>Пб</translation>
    </message>
  </context>
  <context>
    <name>Startup</name>
    <message>
      <source>Could not create %1.</source>
      <comment>Не удалось создать %1.</comment>
      <translation>Не удалось создать %1.</translation>
    </message>
    <message>
      <source>The catalogue file %1 cannot be opened: %2.</source>
      <comment>Файл каталога %1 не удаётся открыть: %2.</comment>
      <translation>Файл каталога %1 не удаётся открыть: %2.</translation>
    </message>
    <message>
      <source>The catalogue file %1 is not a database.</source>
      <comment>Файл каталога %1 не является базой данных.</comment>
      <translation>Файл каталога %1 не является базой данных.</translation>
    </message>
    <message>
      <source>The catalogue file %1 cannot be read: %2.</source>
      <comment>Файл каталога %1 не читается: %2.</comment>
      <translation>Файл каталога %1 не читается: %2.</translation>
    </message>
    <message>
      <source>The catalogue file %1 is damaged: %2.</source>
      <comment>Файл каталога %1 повреждён: %2.</comment>
      <translation>Файл каталога %1 повреждён: %2.</translation>
    </message>
    <message>
      <source>The catalogue file %1 has no table "%2".</source>
      <comment>В файле каталога %1 нет таблицы "%2".</comment>
      <translation>В файле каталога %1 нет таблицы "%2".</translation>
    </message>
    <message>
      <source>The catalogue file %1 has no column "%2".</source>
      <comment>В файле каталога %1 нет столбца "%2".</comment>
      <translation>В файле каталога %1 нет столбца "%2".</translation>
    </message>
    <message>
      <source>The catalogue file %1 or its folder cannot be written.</source>
      <comment>Файл каталога %1 или его папка защищены от записи.</comment>
      <translation>Файл каталога %1 или его папка защищены от записи.</translation>
    </message>
    <message>
      <source>Verdalo shows what it could read, read-only: nothing can be added, changed, moved or deleted, and the file is left as it is.</source>
      <comment>Verdalo показывает то, что удалось прочитать, только для чтения: ничего нельзя добавить, изменить, перенести или удалить, а файл остаётся без изменений.</comment>
      <translation>Verdalo показывает то, что удалось прочитать, только для чтения: ничего нельзя добавить, изменить, перенести или удалить, а файл остаётся без изменений.</translation>
    </message>
    <message>
      <source>Verdalo can show nothing of it and stops; the file is left as it is.</source>
      <comment>Verdalo не может ничего из него показать и завершает работу; файл оставлен без изменений.</comment>
      <translation>Verdalo не может ничего из него показать и завершает работу; файл оставлен без изменений.</translation>
    </message>
    <message>
      <source>Read-only catalogue</source>
      <comment>Каталог только для чтения</comment>
      <translation>Каталог только для чтения</translation>
    </message>
    <message>
      <source>The catalogue file %1 is not a regular file.</source>
      <comment>Файл каталога %1 не является обычным файлом.</comment>
      <translation>Файл каталога %1 не является обычным файлом.</translation>
    </message>
    <message>
      <source>The catalogue file %1 is missing or empty: it holds no catalogue.</source>
      <comment>Файл каталога %1 отсутствует или пуст: каталога в нём нет.</comment>
      <translation>Файл каталога %1 отсутствует или пуст: каталога в нём нет.</translation>
    </message>
    <message>
      <source>Choose the Data Folder</source>
      <comment>Выбор папки данных</comment>
      <translation>Выбор папки данных</translation>
    </message>
    <message>
      <source>Verdalo keeps its catalogue in a data folder, and none is set up yet.

Create the data folder %1?

Quit leaves everything as it is: nothing is created, and Verdalo asks again at its next start.</source>
      <comment>Verdalo хранит каталог в папке данных, а она ещё не задана.

Создать папку данных %1?

Выход оставляет всё как есть: ничего не создаётся, и Verdalo спросит снова при следующем запуске.</comment>
      <translation>Verdalo хранит каталог в папке данных, а она ещё не задана.

Создать папку данных %1?

Выход оставляет всё как есть: ничего не создаётся, и Verdalo спросит снова при следующем запуске.</translation>
    </message>
    <message>
      <source>&amp;Create</source>
      <comment>&amp;Создать</comment>
      <translation>&amp;Создать</translation>
    </message>
    <message>
      <source>&amp;Quit</source>
      <comment>&amp;Выход</comment>
      <translation>&amp;Выход</translation>
    </message>
    <message>
      <source>C&amp;hoose Another Folder…</source>
      <comment>&amp;Другая папка…</comment>
      <translation>&amp;Другая папка…</translation>
    </message>
  </context>
  <context>
    <name>SummaryTexts</name>
    <message>
      <source>There are no disk in base</source>
      <comment>В базе нет дисков</comment>
      <translation>В базе нет дисков</translation>
    </message>
    <message>
      <source>Total Disks in base: %1</source>
      <comment>Всего дисков в базе: %1</comment>
      <translation>Всего дисков в базе: %1</translation>
    </message>
    <message>
      <source>There are No files</source>
      <comment>Файлов нет</comment>
      <translation>Файлов нет</translation>
    </message>
    <message>
      <source>file: 1, size: %1</source>
      <comment>файл: 1, размер: %1</comment>
      <translation>файл: 1, размер: %1</translation>
    </message>
    <message>
      <source>file: %1, size: %2</source>
      <comment>файлов: %1, размер: %2</comment>
      <translation>файлов: %1, размер: %2</translation>
    </message>
    <message>
      <source>file: 1 with size: %1</source>
      <comment>файл: 1, размер: %1</comment>
      <translation>файл: 1, размер: %1</translation>
    </message>
    <message>
      <source>files: %1 with size: %2</source>
      <comment>файлов: %1, размер: %2</comment>
      <translation>файлов: %1, размер: %2</translation>
    </message>
    <message>
      <source> and All of them are archived</source>
      <comment> и все они в архиве</comment>
      <translation> и все они в архиве</translation>
    </message>
    <message>
      <source> and No one is archived</source>
      <comment> и ни один не в архиве</comment>
      <translation> и ни один не в архиве</translation>
    </message>
    <message>
      <source> and 1 file with size %1 is not archived</source>
      <comment> и 1 файл размером %1 не в архиве</comment>
      <translation> и 1 файл размером %1 не в архиве</translation>
    </message>
    <message numerus="yes">
      <source> and %n files with size %1 are not archived</source>
      <comment> и %n файл размером %1 не в архиве| и %n файла размером %1 не в архиве| и %n файлов размером %1 не в архиве</comment>
      <translation>
        <numerusform> и %n файл размером %1 не в архиве</numerusform>
        <numerusform> и %n файла размером %1 не в архиве</numerusform>
        <numerusform> и %n файлов размером %1 не в архиве</numerusform>
      </translation>
    </message>
    <message>
      <source>en</source>
      <comment>ru</comment>
      <translation>ru</translation>
    </message>
  </context>
  <context>
    <name>ViewDelegate</name>
    <message>
      <source>%1: %2</source>
      <comment>%1: %2</comment>
      <translation>%1: %2</translation>
    </message>
    <message>
      <source>Disk</source>
      <comment>Диск</comment>
      <translation>Диск</translation>
    </message>
    <message>
      <source>%1, %2</source>
      <comment>%1, %2</comment>
      <translation>%1, %2</translation>
    </message>
  </context>
  <context>
    <name>dialogLook</name>
    <message>
      <source>CSV files (*.csv)</source>
      <comment>Файлы CSV (*.csv)</comment>
      <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
      <source>The list has been written to %1</source>
      <comment>Список записан в %1</comment>
      <translation>Список записан в %1</translation>
    </message>
    <message>
      <source>Could not write %1: %2</source>
      <comment>Не удалось записать %1: %2</comment>
      <translation>Не удалось записать %1: %2</translation>
    </message>
  </context>
</TS>
