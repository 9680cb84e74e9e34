<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
  <context>
    <name>CAddressBar</name>
    <message>
      <source>Address</source>
      <comment>Адрес</comment>
      <translation>Адрес</translation>
    </message>
  </context>
  <context>
    <name>CDiskPage</name>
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
      <source>Disks of the group</source>
      <comment>Диски группы</comment>
      <translation>Диски группы</translation>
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
  </context>
  <context>
    <name>MainWindow</name>
    <message>
      <source>Drive tracking is off: the system's device events cannot be read</source>
      <comment>Слежение за дисководами выключено: события устройств системы недоступны</comment>
      <translation>Слежение за дисководами выключено: события устройств системы недоступны</translation>
    </message>
    <message>
      <source>File</source>
      <comment>Файл</comment>
      <translation>Файл</translation>
    </message>
    <message>
      <source>Navigation</source>
      <comment>Навигация</comment>
      <translation>Навигация</translation>
    </message>
    <message>
      <source>Data</source>
      <comment>Данные</comment>
      <translation>Данные</translation>
    </message>
    <message>
      <source>Language</source>
      <comment>Язык</comment>
      <translation>Язык</translation>
    </message>
    <message>
      <source>Help</source>
      <comment>Помощь</comment>
      <translation>Помощь</translation>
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
      <source>Russian</source>
      <comment>Русский</comment>
      <translation>Русский</translation>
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
      <source>Delete Group?</source>
      <comment>Удалить Группу?</comment>
      <translation>Удалить Группу?</translation>
    </message>
    <message>
      <source>Delete Disk?</source>
      <comment>Удалить Диск?</comment>
      <translation>Удалить Диск?</translation>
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
      <source>The note of the disk "%1" could not be saved.</source>
      <comment>Заметку диска "%1" не удалось сохранить.</comment>
      <translation>Заметку диска "%1" не удалось сохранить.</translation>
    </message>
  </context>
  <context>
    <name>QObject</name>
    <message>
      <source>Enter searched text</source>
      <comment>Введите текст для поиска</comment>
      <translation>Введите текст для поиска</translation>
    </message>
    <message>
      <source>My Disks</source>
      <comment>Мои Диски</comment>
      <translation>Мои Диски</translation>
    </message>
  </context>
</TS>
