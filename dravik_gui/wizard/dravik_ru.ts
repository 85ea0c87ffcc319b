<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>DravikWidget</name>
    <message>
        <source>Report import</source>
        <translation>Импорт отчёта</translation>
    </message>
    <message>
        <source>Report file</source>
        <translation>Файл отчёта</translation>
    </message>
    <message>
        <source>Report file:</source>
        <translation>Файл отчёта:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Обзор...</translation>
    </message>
    <message>
        <source>Template:</source>
        <translation>Шаблон:</translation>
    </message>
    <message>
        <source>Choose the delimiter myself</source>
        <translation>Выбрать разделитель вручную</translation>
    </message>
    <message>
        <source>Select the delimiter of the columns in the first line of the report, or choose one below.</source>
        <translation>Выделите разделитель столбцов в первой строке отчёта или выберите его ниже.</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Табуляция</translation>
    </message>
    <message>
        <source>Semicolon</source>
        <translation>Точка с запятой</translation>
    </message>
    <message>
        <source>Comma</source>
        <translation>Запятая</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Пробел</translation>
    </message>
    <message>
        <source>Choose the role of every column. The first rows of the report are shown below.</source>
        <translation>Укажите назначение каждого столбца. Ниже показаны первые строки отчёта.</translation>
    </message>
    <message>
        <source>Formats...</source>
        <translation>Форматы...</translation>
    </message>
    <message>
        <source>The report does not hold these values. Enter them: they apply to every trade.</source>
        <translation>В отчёте нет этих значений. Введите их: они будут присвоены каждой сделке.</translation>
    </message>
    <message>
        <source>Ticker:</source>
        <translation>Тикер:</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>Счёт:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Дата:</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Шаблон</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>&lt; &amp;Back</source>
        <translation>&lt; &amp;Назад</translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation>&amp;Далее &gt;</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Reading file</source>
        <translation>Чтение файла</translation>
    </message>
    <message>
        <source>Reading the report, please wait...</source>
        <translation>Идёт чтение отчёта, подождите...</translation>
    </message>
    <message>
        <source>Read %1 trades.</source>
        <translation>Прочитано сделок: %1.</translation>
    </message>
    <message>
        <source>Please, wait...</source>
        <translation>Подождите, пожалуйста...</translation>
    </message>
    <message>
        <source>You can save template now.</source>
        <translation>Теперь можно сохранить шаблон.</translation>
    </message>
    <message>
        <source>Error while reading the report: %1</source>
        <translation>Ошибка при чтении отчёта: %1</translation>
    </message>
    <message>
        <source>Column delimiter</source>
        <translation>Разделитель столбцов</translation>
    </message>
    <message>
        <source>Column roles</source>
        <translation>Назначение столбцов</translation>
    </message>
    <message>
        <source>Missing values</source>
        <translation>Недостающие значения</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Open report</source>
        <translation>Открыть отчёт</translation>
    </message>
    <message>
        <source>Reports (%1)</source>
        <translation>Отчёты (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>Choose a report file.</source>
        <translation>Выберите файл отчёта.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Файл %1 не существует.</translation>
    </message>
    <message>
        <source>Reports of this type are not read. Choose a file ending in %1.</source>
        <translation>Отчёты такого типа не читаются. Выберите файл с расширением %1.</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>Не удаётся прочитать файл.</translation>
    </message>
    <message>
        <source>The file holds no lines to import.</source>
        <translation>В файле нет строк для импорта.</translation>
    </message>
    <message>
        <source>Lines in the report: %1.</source>
        <translation>Строк в отчёте: %1.</translation>
    </message>
    <message>
        <source>No template</source>
        <translation>Без шаблона</translation>
    </message>
    <message>
        <source>The template &quot;%1&quot; cannot be read.</source>
        <translation>Не удаётся прочитать шаблон «%1».</translation>
    </message>
    <message>
        <source>Columns found: %1.</source>
        <translation>Найдено столбцов: %1.</translation>
    </message>
    <message>
        <source>No delimiter splits the lines of this report into columns. Select one in the line above.</source>
        <translation>Ни один разделитель не делит строки этого отчёта на столбцы. Выделите разделитель в строке выше.</translation>
    </message>
    <message>
        <source>This delimiter does not split the lines into columns.</source>
        <translation>Этот разделитель не делит строки на столбцы.</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Назначение</translation>
    </message>
    <message>
        <source>No value of column %1 reads as &quot;%2&quot;.</source>
        <translation>Ни одно значение столбца %1 не читается как «%2».</translation>
    </message>
    <message>
        <source>The role &quot;%1&quot; is given to more than one column.</source>
        <translation>Назначение «%1» присвоено нескольким столбцам.</translation>
    </message>
    <message>
        <source>No column has the role &quot;%1&quot;.</source>
        <translation>Ни одному столбцу не присвоено назначение «%1».</translation>
    </message>
    <message>
        <source>The report has no &quot;%1&quot;: you enter it on the next page.</source>
        <translation>В отчёте нет значения «%1»: его нужно будет ввести на следующей странице.</translation>
    </message>
    <message>
        <source>Every role needed is given.</source>
        <translation>Все нужные назначения присвоены.</translation>
    </message>
    <message>
        <source>Enter the value of &quot;%1&quot;.</source>
        <translation>Введите значение «%1».</translation>
    </message>
    <message>
        <source>The report cannot be read.</source>
        <translation>Не удаётся прочитать отчёт.</translation>
    </message>
    <message>
        <source>Enter a name for the template.</source>
        <translation>Введите название шаблона.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a template of the program and cannot be replaced.</source>
        <translation>«%1» — встроенный шаблон программы, его нельзя заменить.</translation>
    </message>
    <message>
        <source>Save template</source>
        <translation>Сохранение шаблона</translation>
    </message>
    <message>
        <source>The template &quot;%1&quot; exists already. Replace it?</source>
        <translation>Шаблон «%1» уже существует. Заменить его?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>The template could not be saved.</source>
        <translation>Не удалось сохранить шаблон.</translation>
    </message>
    <message>
        <source>Template &quot;%1&quot; saved.</source>
        <translation>Шаблон «%1» сохранён.</translation>
    </message>
</context>
<context>
    <name>Format</name>
    <message>
        <source>Unnecessary</source>
        <translation>Не нужен</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Date Time</source>
        <translation>Дата и время</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Операция</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Цена</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Объём</translation>
    </message>
    <message>
        <source>Volume/Oper.</source>
        <translation>Объём/Опер.</translation>
    </message>
    <message>
        <source>Buy&apos;s volume</source>
        <translation>Объём покупки</translation>
    </message>
    <message>
        <source>Sell&apos;s volume</source>
        <translation>Объём продажи</translation>
    </message>
    <message>
        <source>Ticker</source>
        <translation>Тикер</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Счёт</translation>
    </message>
    <message>
        <source>Order num.</source>
        <translation>Номер заявки</translation>
    </message>
    <message>
        <source>Trade num.</source>
        <translation>Номер сделки</translation>
    </message>
</context>
<context>
    <name>FormatsDialog</name>
    <message>
        <source>Formats</source>
        <translation>Форматы</translation>
    </message>
    <message>
        <source>Formats are written as in Qt, for example dd.MM.yyyy or hh:mm:ss. A format once set for this report stays.</source>
        <translation>Форматы записываются как в Qt, например dd.MM.yyyy или hh:mm:ss. Заданный для этого отчёта формат уже не меняется.</translation>
    </message>
    <message>
        <source>Date and time:</source>
        <translation>Дата и время:</translation>
    </message>
    <message>
        <source>Word of a purchase:</source>
        <translation>Слово покупки:</translation>
    </message>
    <message>
        <source>Word of a sale:</source>
        <translation>Слово продажи:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Время:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Дата:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>Template</name>
    <message>
        <source>MetaQuotes statement</source>
        <translation>Отчёт MetaQuotes</translation>
    </message>
    <message>
        <source>Closed positions</source>
        <translation>Закрытые позиции</translation>
    </message>
</context>
</TS>
