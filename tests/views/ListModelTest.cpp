/*
 * Runs CArchiveListModel through resets, sorts, renames, removals, appends, cut marks and filters
 * on small made-up lists, and compares the names, totals, signals and selection that result. The
 * fixture builds the model from its own ShellIcons and takes the type of each made-up row from
 * that same object. With a filter set, rowCount, Row, Find and Totals go by the rows shown, while
 * ItemCount and Contains take in the hidden ones too. Tests that watch for signals or complaints
 * put their listeners in place before the change they check, since these record nothing from
 * earlier. The last tests leave the model aside and check the type names and icons that ShellIcons
 * gives out.
 */
#include "platform/QtText.h"
#include "tests/views/ViewTestSupport.h"
#include "views/ArchiveListModel.h"
#include "views/Format.h"
#include "views/ShellIcons.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace boxmoor::test {
namespace {

// The 64-bit type carries through products such as 4 * kGB, which is 2^32 and would wrap to 0 in
// 32 bits.
constexpr std::uint64_t kGB = std::uint64_t{1} << 30;

// Reads the rows from top to bottom, so that one comparison checks both their content and their
// order. Rows hidden by a filter are left out.
QStringList Names(const CArchiveListModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.Row(row).name);
    return names;
}

// The model's changes by kind and name, for the row at a position.
void RemoveAt(CArchiveListModel& model, int position) {
    // Held as a copy, so that the name handed to Remove does not depend on the row that is going
    // away.
    const ListRow row = model.Row(position);
    model.Remove(row.kind, row.name);
}

void RenameAt(CArchiveListModel& model, int position, const QString& name) {
    // As in RemoveAt, the copy keeps the old name intact while the model replaces it.
    const ListRow row = model.Row(position);
    model.Rename(row.kind, row.name, name);
}

// An answer without a value turns into a null string, which compares equal to an empty QString(),
// so a cell without text can be checked against that.
QString Cell(const CArchiveListModel& model, int row, int column) {
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

// Fails the test on any complaint of the model tester, or of a model asked
// about an index it does not own.
class ModelComplaints {
public:
    // qInstallMessageHandler returns the handler it replaces, which the destructor puts back, so
    // the capture ends with the scope of the object.
    ModelComplaints() { s_previous = qInstallMessageHandler(&Record); }
    ~ModelComplaints() { qInstallMessageHandler(s_previous); }
    // The list outlives the objects of this class and keeps what an earlier test left in it, so a
    // test clears it before the changes it watches.
    static QStringList& Messages() {
        static QStringList messages;
        return messages;
    }

private:
    // Static because Qt takes a plain function pointer as its handler. While it is installed,
    // messages of other categories, and debug messages, are dropped rather than passed on to the
    // previous handler.
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const QByteArrayView category(context.category);
        if (type != QtDebugMsg &&
            (category == "qt.modeltest" || category == "qt.core.qabstractitemmodel.checkindex"))
            Messages().append(text);
    }
    // There is room for one saved handler. A second object made while the first still lives would
    // save Record itself here, and the real handler would be lost, so these objects must not
    // overlap.
    static inline QtMessageHandler s_previous = nullptr;
};

// Shared ground for the tests: a model, the icons it is built from, and builders for folder and
// file rows.
class ListModelTest : public ViewTest {
protected:
    // Sets just the kind, name and type; sizes, ratio and level stay at what ListRow starts with,
    // as folders show no text in those columns.
    ListRow Folder(const QString& name) {
        ListRow row;
        row.kind = ListRow::Folder;
        row.name = name;
        row.type = m_icons.FolderType();
        return row;
    }

    // A file of the named type, with the generic icon.
    ListRow File(const QString& name, const QString& type, std::uint64_t size, std::uint64_t stored,
                 std::int32_t level) {
        ListRow row;
        row.kind = ListRow::File;
        row.name = name;
        row.type = m_icons.TypeOf(type, 0);
        row.uncompressedSize = size;
        row.storedSize = stored;
        row.level = level;
        // The key comes from the same two sizes as the row, so sorting by ratio is tested with the
        // keys FormatRatio really gives and not with numbers made up here.
        row.ratioKey = FormatRatio(size, stored).sortKey;
        return row;
    }

    // Names, types, sizes, ratios and levels chosen so that each column
    // orders the files differently, and so that a comparison with letter
    // case would order names and types differently again. "ALPHA" and
    // "alpha" are two types of one place in the type order.
    std::vector<ListRow> MixedRows() {
        // The positions matter to the tests: Zeta 0, eta 1, c.bin 2, a.txt 3, B.dat 4, d.dat 5.
        // The ratios are the share saved: B.dat goes from 3 to 1 GB, which saves 66%, and d.dat
        // from 2 to 1.5 GB, which saves 25%.
        return {
            Folder(QStringLiteral("Zeta")),
            Folder(QStringLiteral("eta")),
            File(QStringLiteral("c.bin"), QStringLiteral("Beta"), 0, 5, 9),        // -oo%
            File(QStringLiteral("a.txt"), QStringLiteral("Gamma"), 4 * kGB, 0, 5), // ?, like 0%
            File(QStringLiteral("B.dat"), QStringLiteral("alpha"), 3 * kGB, 1 * kGB, 1),     // 66%
            File(QStringLiteral("d.dat"), QStringLiteral("ALPHA"), 2 * kGB, 3 * kGB / 2, 0), // 25%
        };
    }

    // Must stay declared before m_model, which is constructed from it: members are made in the
    // order of declaration and destroyed in reverse.
    ShellIcons m_icons;
    CArchiveListModel m_model{m_icons};
};

// One sort of MixedRows and the names expected from top to bottom.
struct SortCase {
    int column;
    bool ascending;
    QStringList order;
};

// GoogleTest finds this overload by the argument's type and uses it to name the case in its
// messages.
void PrintTo(const SortCase& c, std::ostream* out) {
    *out << "column " << c.column << (c.ascending ? " ascending" : " descending");
}

class ListSorting : public ListModelTest, public ::testing::WithParamInterface<SortCase> {};

// A case gives the whole list and not just the place of the folders, so it also fixes the order
// within folders and files and what happens to rows that compare equal.
TEST_P(ListSorting, FoldersComeFirstAscendingAndLastDescending) {
    m_model.Reset(MixedRows());
    m_model.Sort(GetParam().column, GetParam().ascending);
    EXPECT_EQ(Names(m_model), GetParam().order);
}

// Lets the tables below list names as short u"..." literals instead of wrapping each in
// QStringLiteral.
QStringList L(std::initializer_list<const char16_t*> names) {
    QStringList list;
    for (const char16_t* name : names)
        list.append(ToQString(name));
    return list;
}

// Descending is not simply ascending reversed, because equal rows keep the order they had. By
// type, B.dat ("alpha") stands before d.dat ("ALPHA") in both directions, and Zeta before eta.
// Outside the name column the folders are always such equals, so there they read Zeta, eta
// whichever way the sort goes.
INSTANTIATE_TEST_SUITE_P(
    EveryColumn, ListSorting,
    ::testing::Values(
        SortCase{kColumnName, true, L({u"eta", u"Zeta", u"a.txt", u"B.dat", u"c.bin", u"d.dat"})},
        SortCase{kColumnName, false, L({u"d.dat", u"c.bin", u"B.dat", u"a.txt", u"Zeta", u"eta"})},
        SortCase{kColumnType, true, L({u"Zeta", u"eta", u"B.dat", u"d.dat", u"c.bin", u"a.txt"})},
        SortCase{kColumnType, false, L({u"a.txt", u"c.bin", u"B.dat", u"d.dat", u"Zeta", u"eta"})},
        SortCase{kColumnUncompressed, true,
                 L({u"Zeta", u"eta", u"c.bin", u"d.dat", u"B.dat", u"a.txt"})},
        SortCase{kColumnUncompressed, false,
                 L({u"a.txt", u"B.dat", u"d.dat", u"c.bin", u"Zeta", u"eta"})},
        SortCase{kColumnCompressed, true,
                 L({u"Zeta", u"eta", u"a.txt", u"c.bin", u"B.dat", u"d.dat"})},
        SortCase{kColumnCompressed, false,
                 L({u"d.dat", u"B.dat", u"c.bin", u"a.txt", u"Zeta", u"eta"})},
        SortCase{kColumnRatio, true, L({u"Zeta", u"eta", u"c.bin", u"a.txt", u"d.dat", u"B.dat"})},
        SortCase{kColumnRatio, false, L({u"B.dat", u"d.dat", u"a.txt", u"c.bin", u"Zeta", u"eta"})},
        SortCase{kColumnLevel, true, L({u"Zeta", u"eta", u"d.dat", u"B.dat", u"a.txt", u"c.bin"})},
        SortCase{kColumnLevel, false,
                 L({u"c.bin", u"a.txt", u"B.dat", u"d.dat", u"Zeta", u"eta"})}));

// A stored size of 0 has two meanings, told apart by the uncompressed size. 1,000 bytes with
// nothing stored is a file not packed yet and shows "?" for size and ratio, while an empty file
// really takes "0 B" and shows "0%".
TEST_F(ListModelTest, CellsOfFoldersAndOfFilesNotPackedYet) {
    m_model.Reset({Folder(QStringLiteral("Maps")), File(QStringLiteral("new.tga"), {}, 1000, 0, 6),
                   File(QStringLiteral("empty"), {}, 0, 0, 0),
                   File(QStringLiteral("grown"), {}, 100, 103, 9)});
    // Starts behind the name and type columns, which do have text for a folder.
    for (int column = kColumnUncompressed; column < kListColumnCount; ++column)
        EXPECT_EQ(Cell(m_model, 0, column), QString()) << "folder column " << column;
    EXPECT_EQ(Cell(m_model, 1, kColumnUncompressed), QStringLiteral("1,000 B"));
    EXPECT_EQ(Cell(m_model, 1, kColumnCompressed), QStringLiteral("?"));
    EXPECT_EQ(Cell(m_model, 1, kColumnRatio), QStringLiteral("?"));
    EXPECT_EQ(Cell(m_model, 1, kColumnLevel), QStringLiteral("6"));
    EXPECT_EQ(Cell(m_model, 2, kColumnUncompressed), QStringLiteral("0 B"));
    EXPECT_EQ(Cell(m_model, 2, kColumnCompressed), QStringLiteral("0 B"));
    EXPECT_EQ(Cell(m_model, 2, kColumnRatio), QStringLiteral("0%"));
    // 100 bytes grew to 103 when packed, so the saving is negative: (100 - 103) / 100 = -3%.
    EXPECT_EQ(Cell(m_model, 3, kColumnRatio), QStringLiteral("-3%"));
    // The role holds a set of flags. Masking out the horizontal one lets the cell carry a vertical
    // alignment as well without failing the test.
    EXPECT_EQ(
        m_model.data(m_model.index(1, kColumnLevel), Qt::TextAlignmentRole).value<Qt::Alignment>() &
            Qt::AlignRight,
        Qt::AlignRight);
}

// Each position below counts in the list left by the removals before it. The first 0 takes File000
// and the second File001; 197 is then File199, the last file, with the folder right behind it.
// This way the lookup by name is tested after gaps at both ends and in the middle.
TEST_F(ListModelTest, RowsAreFoundByKindAndNameAfterRemovalsAnywhere) {
    std::vector<ListRow> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back(
            File(QStringLiteral("File%1.dat").arg(i, 3, 10, QLatin1Char('0')), {}, 1, 1, 0));
    rows.push_back(Folder(QStringLiteral("File000.dat"))); // same name, other kind
    m_model.Reset(std::move(rows));

    // From the front, from the back and from the middle.
    for (const int position : {0, 0, 197, 100, 50, 50, 120})
        RemoveAt(m_model, position);
    // Added after the removals, so that a lookup entry made now must fit in with those already
    // shifted.
    m_model.Append(File(QStringLiteral("late.bin"), {}, 7, 7, 0));

    for (int row = 0; row < m_model.rowCount(); ++row) {
        const ListRow& record = m_model.Row(row);
        // The upper-case spelling shows that lookup ignores letter case, and the comparison with
        // row shows that no entry still points at a position from before a removal.
        EXPECT_EQ(m_model.Find(record.kind, record.name.toUpper()), row)
            << record.name.toStdString();
    }
    // The file went with the first removal while the folder of the same name stays, so a lookup by
    // name alone would fail one of these two checks.
    EXPECT_EQ(m_model.Find(ListRow::File, QStringLiteral("file000.dat")), -1);
    // The folder was the last row until late.bin was appended behind it, hence the second from the
    // end.
    EXPECT_EQ(m_model.Find(ListRow::Folder, QStringLiteral("file000.dat")), m_model.rowCount() - 2);
    EXPECT_EQ(m_model.rowCount(), 201 - 7 + 1);
}

// Names that differ only in letter case are one item of the list, so an append may turn out to be
// an update.
TEST_F(ListModelTest, AppendingAnExistingNameUpdatesTheRowInPlace) {
    m_model.Reset(
        {File(QStringLiteral("a.txt"), {}, 10, 0, 0), File(QStringLiteral("b.txt"), {}, 5, 0, 0)});
    // The result is the position of the row that was updated, 0, and not that of a new row at the
    // end.
    EXPECT_EQ(m_model.Append(File(QStringLiteral("A.TXT"), {}, 99, 50, 3)), 0);
    EXPECT_EQ(m_model.rowCount(), 2);
    EXPECT_EQ(m_model.Row(0).uncompressedSize, 99u);
    EXPECT_EQ(m_model.Totals().files, 2);
    // The old size is taken out before the new one goes in: 99 + 5 = 104, where adding alone would
    // give 114.
    EXPECT_EQ(m_model.Totals().uncompressedSize, 104u);
}

TEST_F(ListModelTest, TotalsCountOverlappingSelectionRangesOnce) {
    m_model.Reset({Folder(QStringLiteral("f")), File(QStringLiteral("a"), {}, 10, 4, 0),
                   File(QStringLiteral("b"), {}, 20, 8, 0),
                   File(QStringLiteral("c"), {}, 40, 16, 0)});
    QItemSelection selection;
    // Covers rows 0 to 2 in all columns, so a total that went by cells would count a row once for
    // each column.
    selection.select(m_model.index(0, 0), m_model.index(2, kListColumnCount - 1));
    // A QItemSelection is a plain list of ranges, and append leaves the overlap in it: rows 1 and
    // 2 are now in both ranges. Counted once each, the files give 10 + 20 + 40 = 70 bytes and 4 +
    // 8 + 16 = 28 stored.
    selection.append(QItemSelectionRange(m_model.index(1, 0), m_model.index(3, 0)));
    const ListTotals totals = m_model.TotalsOf(selection);
    EXPECT_EQ(totals.folders, 1);
    EXPECT_EQ(totals.files, 3);
    EXPECT_EQ(totals.uncompressedSize, 70u);
    EXPECT_EQ(totals.storedSize, 28u);

    // Takes out "a" with 10 bytes and 4 stored, so the running totals of the whole list must fall
    // to 60 and 24.
    RemoveAt(m_model, 1);
    EXPECT_EQ(m_model.Totals().files, 2);
    EXPECT_EQ(m_model.Totals().uncompressedSize, 60u);
    EXPECT_EQ(m_model.Totals().storedSize, 24u);
}

// A selection model holds its ranges and current index as persistent indexes. The sort has to move
// these along with the rows, or the selection would stay at the old positions and so end up on
// other files.
TEST_F(ListModelTest, SortingKeepsTheSelectionOnItsRows) {
    m_model.Reset(MixedRows());
    QItemSelectionModel selection(&m_model);
    selection.select(m_model.index(2, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);     // c.bin
    // NoUpdate makes the row current without selecting it, so the two are followed separately:
    // c.bin goes from row 2 to 0 and a.txt from 3 to 1.
    selection.setCurrentIndex(m_model.index(3, 0), QItemSelectionModel::NoUpdate); // a.txt
    m_model.Sort(kColumnLevel, false); // c.bin, a.txt, B.dat, ...
    const QModelIndexList selected = selection.selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(m_model.Row(selected.front().row()).name, QStringLiteral("c.bin"));
    EXPECT_EQ(m_model.Row(selection.currentIndex().row()).name, QStringLiteral("a.txt"));
}

TEST_F(ListModelTest, SortingAfterRemovalsKeepsEveryRowOnce) {
    // Names in a scrambled order, so that the sort moves rows in long cycles,
    // and removed rows whose slots the sort must drop.
    std::vector<ListRow> rows;
    // 17 and 40 have no common factor, so i * 17 % 40 gives each number from 0 to 39 once. The
    // size is i, which ties it to the name for the check at the end.
    for (int i = 0; i < 40; ++i)
        rows.push_back(File(QStringLiteral("f%1").arg(i * 17 % 40, 2, 10, QChar(u'0')), {},
                            static_cast<std::uint64_t>(i), 0, 0));
    m_model.Reset(std::move(rows));
    QStringList expected;
    // Removes the 14 names whose number divides by three. As the names are scrambled, the rows
    // that go are scattered over the list.
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("f%1").arg(i, 2, 10, QChar(u'0'));
        if (i % 3 == 0)
            m_model.Remove(ListRow::File, name);
        else
            expected.append(name);
    }
    m_model.Sort(kColumnName, true);
    EXPECT_EQ(Names(m_model), expected);
    // A second sort, which starts from the slots the first one rearranged.
    m_model.Sort(kColumnName, false);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Names(m_model), expected);
    // 40 - 14 = 26: slots of removed rows must not be counted any more.
    EXPECT_EQ(m_model.ItemCount(), expected.size());
    for (int row = 0; row < m_model.rowCount(); ++row) {
        EXPECT_EQ(m_model.Find(ListRow::File, m_model.Row(row).name), row);
        // Works the name out again from the size, as when the rows were made: size 3 gives 51 % 40
        // = 11 and belongs to f11. mid(1) drops the letter f.
        EXPECT_EQ(m_model.Row(row).uncompressedSize * 17 % 40,
                  m_model.Row(row).name.mid(1).toULongLong())
            << m_model.Row(row).name.toStdString(); // each row kept its own size
    }
}

// The tester checks the model again at its signals, so the steps are chosen for the state they
// meet, such as a hidden row or an empty list, and not for the rows they leave.
TEST_F(ListModelTest, ModelTesterFindsNothingThroughEveryKindOfChange) {
    // Made before the tester, and so destroyed after it: complaints from the tester's first look
    // at the model and from its whole life are caught.
    const ModelComplaints complaints;
    ModelComplaints::Messages().clear();
    // In Warning mode the tester reports through a logging category, which ModelComplaints reads,
    // instead of stopping the program.
    QAbstractItemModelTester tester(&m_model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    m_model.Reset(MixedRows());
    m_model.Append(File(QStringLiteral("d.wav"), QStringLiteral("Wave"), 7, 3, 2));
    m_model.Sort(kColumnRatio, true);
    m_model.SetShadedColumn(kColumnRatio);
    RenameAt(m_model, 1, QStringLiteral("renamed"));
    m_model.SetCut(m_model.Row(2).kind, m_model.Row(2).name, true);
    RemoveAt(m_model, 0);
    RemoveAt(m_model, m_model.rowCount() - 1);
    m_model.SetFilter(NameFilter(QStringLiteral("a")), nullptr);
    const CArchiveListModel::AppendMark mark = m_model.MarkAppends();
    m_model.Append(File(QStringLiteral("hidden.bin"), {}, 1, 1, 0));
    m_model.Append(File(QStringLiteral("shown.dat"), {}, 1, 1, 0));
    // The two renames cross the filter "a" in opposite directions: now.dat comes into sight and
    // gone.bin drops out. Both happen between the mark and PlaceAppended, which must cope with
    // appended rows whose visibility has changed.
    m_model.Rename(ListRow::File, QStringLiteral("hidden.bin"), QStringLiteral("now.dat"));
    m_model.Rename(ListRow::File, QStringLiteral("shown.dat"), QStringLiteral("gone.bin"));
    m_model.PlaceAppended(mark, kColumnRatio, true);
    m_model.Sort(kColumnName, true);
    // Replaces one filter by another without clearing the first, so rows may appear and vanish in
    // the same step.
    m_model.SetFilter(NameFilter(QStringLiteral("*.???")), nullptr);
    m_model.SetFilter({}, nullptr);
    m_model.Sort(kColumnName, false);
    m_model.Reset({});
    // The first row of an empty list, an edge case for the range that is announced.
    m_model.Append(Folder(QStringLiteral("only")));
    EXPECT_TRUE(ModelComplaints::Messages().isEmpty())
        << ModelComplaints::Messages().join(u'\n').toStdString();
}

// What a batch of changes told the model's views.
struct Signalled {
    // The spies record from here on, so this is made after the test has set up its rows; otherwise
    // the signals of the set-up would be counted too.
    explicit Signalled(const CArchiveListModel& model)
        : inserted(&model, &QAbstractItemModel::rowsInserted),
          removed(&model, &QAbstractItemModel::rowsRemoved),
          changed(&model, &QAbstractItemModel::dataChanged),
          reset(&model, &QAbstractItemModel::modelReset) {}
    // "first-last" of each signal of the spy, in order.
    static QStringList Spans(const QSignalSpy& spy, bool indexes) {
        QStringList spans;
        for (const QList<QVariant>& call : spy) {
            // The signals carry their rows differently: dataChanged has the first and last index
            // as its arguments 0 and 1, while rowsInserted and rowsRemoved have the parent first
            // and then two row numbers.
            const int first = indexes ? call[0].toModelIndex().row() : call[1].toInt();
            const int last = indexes ? call[1].toModelIndex().row() : call[2].toInt();
            spans.append(QStringLiteral("%1-%2").arg(first).arg(last));
        }
        return spans;
    }
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy changed;
    QSignalSpy reset;
};

// A batch of removals from a list of f000, f001 and so on. None of the cases removes position 1,
// which the test makes the current row.
struct RemovalCase {
    const char* name;
    int rows;
    std::vector<int> removed; // positions, in the order the document sends them
    QStringList removedSpans; // empty when the model resets
};

void PrintTo(const RemovalCase& c, std::ostream* out) {
    *out << c.name;
}

class ListRemovals : public ListModelTest, public ::testing::WithParamInterface<RemovalCase> {};

// Three things must hold whichever way the model reports the batch: the right rows are left, the
// selection stays on them, and the tester has nothing to say.
TEST_P(ListRemovals, RunsOfRowsGoInOneSignalEachAndManyRunsInOneReset) {
    const ModelComplaints complaints;
    ModelComplaints::Messages().clear();
    QAbstractItemModelTester tester(&m_model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    std::vector<ListRow> rows;
    for (int i = 0; i < GetParam().rows; ++i)
        rows.push_back(File(QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0')), {}, 1, 1, 0));
    // Passes a copy, as the names in rows are still needed to build the batch and to check the
    // result.
    m_model.Reset(rows);
    QItemSelectionModel selection(&m_model);
    selection.select(QItemSelection(m_model.index(0, 0), m_model.index(GetParam().rows - 1, 0)),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(m_model.index(1, 0), QItemSelectionModel::NoUpdate);

    std::vector<CArchiveListModel::Item> items;
    QStringList left;
    for (const int position : GetParam().removed)
        items.push_back({ListRow::File, rows[static_cast<std::size_t>(position)].name});
    // This item and the next match no row. They must be skipped without a signal and without
    // spoiling the totals.
    items.push_back({ListRow::File, QStringLiteral("not there")});
    items.push_back({ListRow::Folder, rows[0].name}); // a file's name, but a folder
    for (int i = 0; i < GetParam().rows; ++i) {
        if (std::find(GetParam().removed.begin(), GetParam().removed.end(), i) ==
            GetParam().removed.end())
            left.append(rows[static_cast<std::size_t>(i)].name);
    }
    const Signalled signalled(m_model);
    // The selection is handed over because a QItemSelectionModel clears itself when its model
    // resets, so in that case it has to be restored for the rows that stay.
    m_model.RemoveMany(items, &selection);

    EXPECT_EQ(Names(m_model), left);
    EXPECT_EQ(m_model.Totals().files, left.size());
    EXPECT_EQ(m_model.ItemCount(), left.size());
    // The spans run from the back of the list to the front. Positions 7, 3, 2, 4 become the runs
    // 7-7 and then 2-4, so removing one run does not shift the rows of the next.
    EXPECT_EQ(Signalled::Spans(signalled.removed, false), GetParam().removedSpans);
    EXPECT_EQ(signalled.reset.size(), GetParam().removedSpans.isEmpty() ? 1 : 0);
    // The rows that stay keep their selection and the current row.
    EXPECT_EQ(selection.selectedRows().size(), left.size());
    // f001 was current before and must still be, whatever row it is in now: in the last case it
    // moves from 1 to 0.
    EXPECT_EQ(m_model.Row(selection.currentIndex().row()).name, rows[1].name);
    for (const QString& name : left)
        EXPECT_GE(m_model.Find(ListRow::File, name), 0) << name.toStdString();
    for (const int position : GetParam().removed)
        EXPECT_FALSE(
            m_model.Contains(ListRow::File, rows[static_cast<std::size_t>(position)].name));
    EXPECT_TRUE(ModelComplaints::Messages().isEmpty())
        << ModelComplaints::Messages().join(u'\n').toStdString();
}

// Gives 0, 2, 4 and so on, so no two positions are neighbours and each forms a run of its own.
std::vector<int> EveryOther(int count) {
    std::vector<int> positions;
    for (int i = 0; i < count; i += 2)
        positions.push_back(i);
    return positions;
}

// The last case has 100 runs of one row. It expects no removal signals but a single reset, which
// spares the views 100 separate updates.
INSTANTIATE_TEST_SUITE_P(
    Batches, ListRemovals,
    ::testing::Values(RemovalCase{"twoRunsOutOfOrder",
                                  10,
                                  {7, 3, 2, 4},
                                  {QStringLiteral("7-7"), QStringLiteral("2-4")}},
                      RemovalCase{"theLastRows", 10, {8, 9}, {QStringLiteral("8-9")}},
                      RemovalCase{"everyOtherOfMany", 200, EveryOther(200), {}}));

// Follows a batch through its steps: mark, append, lose one row again, then sort in what is left.
// The filter is on meanwhile, so c.bin and the folder "a" must find their places unseen.
TEST_F(ListModelTest, AppendedRowsShownOrHiddenGoToTheirSortedPlacesAndTheSelectionFollows) {
    m_model.Reset({Folder(QStringLiteral("m")), File(QStringLiteral("b.txt"), {}, 1, 1, 0),
                   File(QStringLiteral("d.txt"), {}, 1, 1, 0)});
    m_model.Sort(kColumnName, true);
    m_model.SetFilter(NameFilter(QStringLiteral("*.txt")), nullptr);
    QItemSelectionModel selection(&m_model);
    selection.setCurrentIndex(m_model.index(1, 0), QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows); // d.txt

    // Taken before the batch, since it is what tells PlaceAppended which rows are new.
    const CArchiveListModel::AppendMark mark = m_model.MarkAppends();
    std::vector<ListRow> batch;
    batch.push_back(File(QStringLiteral("e.txt"), {}, 1, 1, 0));
    batch.push_back(Folder(QStringLiteral("a")));
    batch.push_back(File(QStringLiteral("c.bin"), {}, 1, 1, 0)); // hidden by the filter
    batch.push_back(File(QStringLiteral("C.txt"), {}, 1, 1, 0));
    m_model.AppendMany(std::move(batch));
    m_model.Remove(ListRow::File, QStringLiteral("e.txt")); // gone before its place is found
    // Column and direction repeat those of the Sort above, the order in which the old rows already
    // stand.
    m_model.PlaceAppended(mark, kColumnName, true);

    EXPECT_EQ(Names(m_model), (QStringList{QStringLiteral("b.txt"), QStringLiteral("C.txt"),
                                           QStringLiteral("d.txt")}));
    // C.txt came in ahead of d.txt, which moved from row 1 to 2 and must take the selection and
    // the current index with it.
    EXPECT_EQ(selection.currentIndex().row(), 2);
    EXPECT_TRUE(selection.isRowSelected(2));
    m_model.SetFilter({}, nullptr);
    // Without the filter the hidden rows turn out to be sorted in as well: folder "a" before "m",
    // and c.bin between b.txt and C.txt, where letter case does not count.
    EXPECT_EQ(Names(m_model), (QStringList{QStringLiteral("a"), QStringLiteral("m"),
                                           QStringLiteral("b.txt"), QStringLiteral("c.bin"),
                                           QStringLiteral("C.txt"), QStringLiteral("d.txt")}));

    // Only rows there are selected; the lowest is current.
    m_model.SelectItems({{ListRow::File, QStringLiteral("c.txt")},
                         {ListRow::Folder, QStringLiteral("a")},
                         {ListRow::File, QStringLiteral("e.txt")}},
                        selection);
    // "c.txt" finds C.txt in row 4, and e.txt is gone and is passed over. The count of 2 also
    // shows that d.txt, in row 5, is no longer selected.
    EXPECT_EQ(selection.selectedRows().size(), 2);
    EXPECT_TRUE(selection.isRowSelected(0));
    EXPECT_TRUE(selection.isRowSelected(4));
    EXPECT_EQ(selection.currentIndex().row(), 4);
}

// Covers an update of an old row, a hidden row and a repeated name within one batch, which must
// still reach the views as one insertion.
TEST_F(ListModelTest, AppendedRowsArriveAsOneRangeAndANameGivenTwiceEndsAsItsLaterRow) {
    m_model.Reset({File(QStringLiteral("a.dat"), {}, 1, 1, 0),
                   File(QStringLiteral("b.dat"), {}, 2, 2, 0),
                   File(QStringLiteral("c.dat"), {}, 3, 3, 0)});
    m_model.SetFilter(NameFilter(QStringLiteral("*.dat")), nullptr);
    const Signalled signalled(m_model);
    std::vector<ListRow> batch = {
        File(QStringLiteral("new.dat"), {}, 10, 10, 0),
        File(QStringLiteral("B.DAT"), {}, 20, 20, 0), // updates b where it stands
        File(QStringLiteral("hidden.bin"), {}, 30, 30, 0),
        File(QStringLiteral("more.dat"), {}, 40, 40, 0),
        File(QStringLiteral("NEW.dat"), {}, 50, 50, 0),
    };
    m_model.AppendMany(std::move(batch));

    // NEW.dat takes over the place of new.dat, ahead of more.dat, together with the later spelling
    // and size.
    EXPECT_EQ(Names(m_model), L({u"a.dat", u"B.DAT", u"c.dat", u"NEW.dat", u"more.dat"}));
    EXPECT_EQ(Signalled::Spans(signalled.inserted, false), QStringList{QStringLiteral("3-4")});
    // Just the update of b is a change to the views. The second new.dat replaces a row that is
    // part of the inserted range, so it needs no signal of its own.
    EXPECT_EQ(Signalled::Spans(signalled.changed, true), QStringList{QStringLiteral("1-1")});
    EXPECT_EQ(m_model.Totals().files, 5);
    // The 50 of the later NEW.dat replaces the 10 of the first, and the 30 of hidden.bin stays out
    // because Totals goes by the rows shown.
    EXPECT_EQ(m_model.Totals().uncompressedSize, 1u + 20u + 3u + 50u + 40u);
    EXPECT_TRUE(m_model.Contains(ListRow::File, QStringLiteral("hidden.bin")));
    EXPECT_EQ(m_model.ItemCount(), 6);
}

// The batch is given out of order, yet the spans come sorted and joined: f1 and f2 give 1-2. f6
// lies next to f5 but was cut before, so its span stays 5-5. The folder "f3" must not mark the
// file of that name.
TEST_F(ListModelTest, CutMarksOfManyRowsChangeOneSpanPerRun) {
    std::vector<ListRow> rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back(File(QStringLiteral("f%1").arg(i), {}, 1, 1, 0));
    m_model.Reset(rows);
    m_model.SetCut(ListRow::File, QStringLiteral("f6"), true);
    const Signalled signalled(m_model);
    m_model.SetCutMany({{ListRow::File, QStringLiteral("f6")}, // cut already: no change
                        {ListRow::File, QStringLiteral("f5")},
                        {ListRow::File, QStringLiteral("f1")},
                        {ListRow::File, QStringLiteral("f2")},
                        {ListRow::Folder, QStringLiteral("f3")}},
                       true);
    EXPECT_EQ(Signalled::Spans(signalled.changed, true),
              (QStringList{QStringLiteral("1-2"), QStringLiteral("5-5")}));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m_model.Row(i).cut, i == 1 || i == 2 || i == 5 || i == 6) << i;
}

// A view asks for the data of no row when a copy key comes with no current
// row: the model answers nothing, without a complaint.
TEST_F(ListModelTest, AViewAskingForNoRowIsAnsweredQuietly) {
    m_model.Reset(MixedRows());
    QTreeView view;
    view.setModel(&m_model);
    const ModelComplaints complaints;
    ModelComplaints::Messages().clear();
    // Stops the test here if there is a current row, as the key press would then ask for a real
    // row and prove nothing.
    ASSERT_FALSE(view.currentIndex().isValid());
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // Asks the same directly, so the answer is checked even apart from what the view does with the
    // key.
    EXPECT_FALSE(m_model.data(QModelIndex(), Qt::DisplayRole).isValid());
    EXPECT_FALSE(m_model.setData(QModelIndex(), QStringLiteral("x"), Qt::EditRole));
    EXPECT_TRUE(ModelComplaints::Messages().isEmpty())
        << ModelComplaints::Messages().join(u'\n').toStdString();
}

// A filter changes what is shown and not what the list holds, so changes to a hidden row must show
// up once the row is in sight.
TEST_F(ListModelTest, AFilterHidesRowsThatStillFollowEveryChange) {
    m_model.Reset({Folder(QStringLiteral("Textures")), Folder(QStringLiteral("Sounds")),
                   File(QStringLiteral("wall.tga"), {}, 10, 4, 0),
                   File(QStringLiteral("floor.TGA"), {}, 20, 8, 0),
                   File(QStringLiteral("wind.wav"), {}, 40, 16, 0)});
    m_model.SetFilter(NameFilter(QStringLiteral("*.tga")), nullptr);
    EXPECT_EQ(Names(m_model),
              (QStringList{QStringLiteral("wall.tga"), QStringLiteral("floor.TGA")}));
    EXPECT_EQ(m_model.ItemCount(), 5);
    EXPECT_EQ(m_model.Totals().files, 2);
    EXPECT_EQ(m_model.Totals().uncompressedSize, 30u);
    // Find answers with a position, which a hidden row does not have; Contains tells whether the
    // item is in the list at all.
    EXPECT_EQ(m_model.Find(ListRow::File, QStringLiteral("wind.wav")), -1);
    EXPECT_TRUE(m_model.Contains(ListRow::File, QStringLiteral("wind.wav")));

    // Hidden rows change, go and come as the document says.
    m_model.Remove(ListRow::File, QStringLiteral("wind.wav"));
    m_model.SetCut(ListRow::Folder, QStringLiteral("Sounds"), true);
    // The new name matches the filter, so the hidden folder appears. The rename after it does the
    // opposite and hides wall.dds.
    m_model.Rename(ListRow::Folder, QStringLiteral("Sounds"), QStringLiteral("Sounds.tga"));
    m_model.Rename(ListRow::File, QStringLiteral("wall.tga"), QStringLiteral("wall.dds"));
    // -1 says that the row was added but is hidden, not that the append failed; new.dds turns up
    // once the filter is cleared.
    EXPECT_EQ(m_model.Append(File(QStringLiteral("new.dds"), {}, 1, 1, 0)), -1);
    EXPECT_EQ(m_model.Append(File(QStringLiteral("new.tga"), {}, 1, 1, 0)), 2);
    // Sounds.tga comes in ahead of floor.TGA and not at the end, because it returns to the place
    // it has among all rows.
    EXPECT_EQ(Names(m_model),
              (QStringList{QStringLiteral("Sounds.tga"), QStringLiteral("floor.TGA"),
                           QStringLiteral("new.tga")}));
    // The cut mark was set while the row was hidden, and it survived the rename.
    EXPECT_TRUE(m_model.Row(0).cut);
    EXPECT_EQ(m_model.Totals().files, 2);
    EXPECT_EQ(m_model.Totals().folders, 1);

    // Sorting takes the hidden rows along.
    m_model.Sort(kColumnName, false);
    m_model.SetFilter({}, nullptr);
    EXPECT_EQ(Names(m_model),
              (QStringList{QStringLiteral("wall.dds"), QStringLiteral("new.tga"),
                           QStringLiteral("new.dds"), QStringLiteral("floor.TGA"),
                           QStringLiteral("Textures"), QStringLiteral("Sounds.tga")}));
    EXPECT_EQ(m_model.Totals().files, 4);
    // The hidden rows count again: 10 + 1 + 1 + 20 = 32, with wind.wav gone for good.
    EXPECT_EQ(m_model.Totals().uncompressedSize, 32u);
    for (int row = 0; row < m_model.rowCount(); ++row)
        EXPECT_EQ(m_model.Find(m_model.Row(row).kind, m_model.Row(row).name), row);
}

TEST_F(ListModelTest, AFilterKeepsTheSelectedRowsThatStayShown) {
    std::vector<ListRow> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back(
            File(QStringLiteral("file%1.%2").arg(i).arg(i % 2 ? u"odd" : u"even"), {}, 1, 1, 0));
    m_model.Reset(std::move(rows));
    QItemSelectionModel selection(&m_model);
    // Selects file2 to file7, so the filter "odd" hides 2, 4 and 6 and should leave 3, 5 and 7
    // selected.
    selection.select(QItemSelection(m_model.index(2, 0), m_model.index(7, 0)),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(m_model.index(5, 0), QItemSelectionModel::NoUpdate);

    m_model.SetFilter(NameFilter(QStringLiteral("odd")), &selection);
    QStringList selected;
    for (const QModelIndex& index : selection.selectedRows())
        selected.append(m_model.Row(index.row()).name);
    // The order in which selectedRows returns its indexes is not part of the check.
    selected.sort();
    EXPECT_EQ(selected, (QStringList{QStringLiteral("file3.odd"), QStringLiteral("file5.odd"),
                                     QStringLiteral("file7.odd")}));
    EXPECT_EQ(m_model.Row(selection.currentIndex().row()).name, QStringLiteral("file5.odd"));
    EXPECT_EQ(m_model.TotalsOf(selection.selection()).files, 3);

    // Hidden rows are not selected when they come back.
    m_model.SetFilter({}, &selection);
    EXPECT_EQ(selection.selectedRows().size(), 3);
    m_model.SetFilter(NameFilter(QStringLiteral("even")), &selection);
    // Each selected row and the current one are odd files. As they are now hidden, nothing may
    // remain selected or current, least of all the row that takes their position.
    EXPECT_FALSE(selection.hasSelection());
    EXPECT_FALSE(selection.currentIndex().isValid());
}

TEST_F(ListModelTest, FilesSharingAnExtensionShareTypeAndIcon) {
    const ShellIcons::Entry first = m_icons.File(QStringLiteral("one.qzx9"));
    const ShellIcons::Entry second = m_icons.File(QStringLiteral("TWO.QZX9"));
    // An extension nobody knows gets a name made from its upper-case letters, so both spellings
    // lead to the same text.
    EXPECT_EQ(first.typeName, QStringLiteral("QZX9 File"));
    EXPECT_EQ(second.typeName, first.typeName);
    EXPECT_EQ(second.icon, first.icon);
    EXPECT_EQ(m_icons.FileType(QStringLiteral("TWO.QZX9")),
              m_icons.FileType(QStringLiteral("one.qzx9")));
    EXPECT_EQ(m_icons.File(QStringLiteral("README")).typeName, QStringLiteral("File"));
    EXPECT_FALSE(m_icons.Folder().typeName.isEmpty());
    // The desktop knows .txt, so the name must be a real one and not put together from the
    // extension.
    EXPECT_NE(m_icons.File(QStringLiteral("notes.txt")).typeName, QStringLiteral("TXT File"));
}

TEST_F(ListModelTest, GameResourcesAreNamedAsTheFileDialogsNameThem) {
    EXPECT_EQ(m_icons.File(QStringLiteral("grass.Texture00c")).typeName,
              QStringLiteral("VORN Texture Resource File"));
    // The upper-case extension shows that the game's own types are matched without regard to
    // letter case too.
    EXPECT_EQ(m_icons.File(QStringLiteral("wind.WAV")).typeName, QStringLiteral("VORN Sound File"));
    // A texture is no TeX document, whatever the desktop thinks of ".tex"
    // files; an extension the game does not know keeps the desktop's name.
    EXPECT_EQ(m_icons.File(QStringLiteral("Level.World00a")).typeName,
              QStringLiteral("VORN Uncompressed World File"));
    EXPECT_NE(m_icons.File(QStringLiteral("a.png")).typeName, QStringLiteral("PNG File"));
}

// With the icon theme of the set-up, files of different kinds get different
// icons, and none of them is the blank generic one.
TEST_F(ListModelTest, CommonAndGameTypesGetTypeIcons) {
    InstallIconThemeFallback();
    // Made after the theme is in place; the fixture's m_icons was constructed before this call.
    ShellIcons icons;
    const QString names[] = {QStringLiteral("a.png"), QStringLiteral("a.txt"),
                             QStringLiteral("a.wav"), QStringLiteral("a.bik"),
                             QStringLiteral("a.Arch00")};
    std::vector<QImage> pictures;
    for (const QString& name : names) {
        // Images of different formats never compare equal, so both are brought to one format.
        // Otherwise two identical pictures could pass as different ones.
        const QImage picture = icons.Icon(icons.File(name).icon)
                                   .pixmap(16)
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        // Compares with each earlier picture, so two kinds that fall back to the same icon are
        // found wherever they stand in the list.
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << name.toStdString();
        pictures.push_back(picture);
    }
    EXPECT_FALSE(icons.Icon(icons.Folder().icon).isNull());
}

// The program's own type names are English; the desktop's must not come in
// the user's language beside them, as "PNG-Bild" next to "VORN Model File".
TEST(ShellIconsLanguage, TypeNamesAreInOneLanguageUnderAnotherLocale) {
    // A default-constructed QLocale is a copy of the current default, which is put back below.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QMimeDatabase database;
    const QString germanPng = database.mimeTypeForName(QStringLiteral("image/png")).comment();
    // Made and asked while German is the default, which is the condition under test.
    ShellIcons icons;
    const QString png = icons.File(QStringLiteral("wall.png")).typeName;
    const QString text = icons.File(QStringLiteral("notes.TXT")).typeName;
    const QString folder = icons.Folder().typeName;
    const QString game = icons.File(QStringLiteral("tower.Model00c")).typeName;
    // Read before the old locale is put back, since afterwards it could no longer show whether the
    // queries had changed the default.
    const QLocale::Language after = QLocale().language();
    // The answers are all collected by now, so the old default is back before the checks and the
    // tests that follow do not run in German.
    QLocale::setDefault(before);

    // The database does speak German here, or this proves nothing.
    EXPECT_EQ(germanPng.toStdString(), "PNG-Bild");
    EXPECT_EQ(png.toStdString(), "PNG image");
    EXPECT_EQ(text.toStdString(), "plain text document");
    EXPECT_EQ(folder.toStdString(), "folder");
    EXPECT_EQ(game.toStdString(), "VORN Compressed Model File");
    // Asking leaves the user's locale as it was.
    EXPECT_EQ(after, QLocale::German);
}

} // namespace
} // namespace boxmoor::test
