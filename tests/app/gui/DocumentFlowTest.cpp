/*
 * Tests the order of steps around opening, saving and replacing a document, without real files or
 * windows. DocumentFlow works on a fake document and a real recent list, and gets its paths from
 * two functions that stand for the file dialogs. Message boxes go through the installed platform
 * services, where a fake gives a preset answer. Each fake records what it was asked, so a test
 * sets the answers, calls the flow and then compares the records with the state of the document
 * and the list.
 */
#include "app/gui/DocumentFlow.h"

#include "app/AppDocumentServices.h"
#include "app/gui/RecentFileList.h"
#include "document/Document.h"
#include "platform/PlatformServices.h"

#include <gtest/gtest.h>

#include <functional>

namespace boxmoor {
namespace {

// A document whose load and save only record what they were asked.
class FakeDocument : public CDocument {
public:
    // The base class still keeps the path, title and modified flag, so the tests see its real
    // handling of them.
    FakeDocument() : CDocument(AppDocumentServices()) {}
    bool OnOpenDocument(const QString& path) override {
        opened.push_back(path);
        // A failed load is not the same as a failed open: with loadFails alone this still returns
        // true, and DidNotLoad is what tells the two apart.
        if (loadFails)
            DidNotLoad(); // as the archive document does after "Load Error"
        return openSucceeds;
    }
    bool OnSaveDocument(const QString& path) override {
        saved.push_back(path);
        return saveSucceeds;
    }

    // With no function set the answer is true, which lets the flow go on.
    bool OfferChangedCopies() override { return offerChangedCopies ? offerChangedCopies() : true; }

    QStringList opened;
    QStringList saved;
    std::function<bool()> offerChangedCopies;
    bool openSucceeds = true;
    bool loadFails = false;
    bool saveSucceeds = true;
};

// Answers every box with a fixed button and remembers the texts.
class FakeBoxes : public IMessageBoxService {
public:
    explicit FakeBoxes(int answer, QStringList& texts) : m_answer(answer), m_texts(texts) {}
    int Show(const WindowRef&, const QString& text, const QString&, MessageBoxType) override {
        m_texts.push_back(text);
        return m_answer;
    }

private:
    int m_answer;
    // Refers to the fixture's list, so the texts outlast this object and the fixture has to
    // outlive it.
    QStringList& m_texts;
};

class DocumentFlowTest : public testing::Test {
protected:
    // Takes the fake boxes out while boxTexts, which they refer to, still exists, and keeps them
    // from reaching the next test.
    void TearDown() override { InstallServices({}); }

    // May be called after MakeFlow too, as the flow uses the services installed at the time it
    // asks.
    void AnswerBoxesWith(int answer) {
        PlatformServices services;
        services.messageBoxes = std::make_unique<FakeBoxes>(answer, boxTexts);
        InstallServices(std::move(services));
    }

    // The dialog functions hold the fixture and not a copy of the answers, so a test can set
    // openAnswer or saveAnswer after making the flow. Each flow made here shares the one document
    // and recent list.
    DocumentFlow MakeFlow() {
        return DocumentFlow(document, recent,
                            {[this](QWidget*) {
                                 ++openAsked;
                                 return openAnswer;
                             },
                             [this](QWidget*, const QString& initial) {
                                 saveInitial.push_back(initial);
                                 return saveAnswer;
                             }});
    }

    FakeDocument document;
    RecentFileList recent;
    // An empty path is what a cancelled dialog returns, so both dialogs count as cancelled until a
    // test sets an answer.
    QString openAnswer;
    QString saveAnswer;
    int openAsked = 0;
    QStringList saveInitial;
    QStringList boxTexts;
};

TEST_F(DocumentFlowTest, SaveOfADocumentFromAFileNeedsNoDialog) {
    DocumentFlow flow = MakeFlow();
    ASSERT_TRUE(flow.OpenDocument(QStringLiteral("/d/game.Arch00")));
    EXPECT_TRUE(flow.Save());
    EXPECT_EQ(document.saved, QStringList{QStringLiteral("/d/game.Arch00")});
    EXPECT_TRUE(saveInitial.isEmpty());
}

TEST_F(DocumentFlowTest, SaveOfANewDocumentAsksForThePath) {
    DocumentFlow flow = MakeFlow();
    saveAnswer = QStringLiteral("/d/new.Arch00");
    EXPECT_TRUE(flow.Save());
    EXPECT_EQ(saveInitial, QStringList{QStringLiteral("Untitled")});
    EXPECT_EQ(document.saved, QStringList{QStringLiteral("/d/new.Arch00")});
    EXPECT_EQ(document.GetPathName(), QStringLiteral("/d/new.Arch00"));
    EXPECT_EQ(document.GetTitle(), QStringLiteral("new.Arch00"));
    EXPECT_EQ(recent.Entries(), QStringList{QStringLiteral("/d/new.Arch00")});
}

TEST_F(DocumentFlowTest, CancelledOrFailedSaveAsChangesNothing) {
    DocumentFlow flow = MakeFlow();
    // saveAnswer is still empty here, so this is the cancelled case; the failing save follows
    // below.
    EXPECT_FALSE(flow.SaveAs());
    EXPECT_TRUE(document.saved.isEmpty());

    saveAnswer = QStringLiteral("/d/full-disk.Arch00");
    document.saveSucceeds = false;
    EXPECT_FALSE(flow.SaveAs());
    EXPECT_TRUE(document.GetPathName().isEmpty());
    EXPECT_TRUE(recent.Entries().isEmpty());
}

TEST_F(DocumentFlowTest, OpenWithDialogOpensTheChosenArchive) {
    DocumentFlow flow = MakeFlow();
    flow.OpenWithDialog();
    EXPECT_EQ(openAsked, 1);
    // The dialog was shown but cancelled, so the document was never asked to open anything.
    EXPECT_TRUE(document.opened.isEmpty());

    openAnswer = QStringLiteral("/d/picked.Arch00");
    flow.OpenWithDialog();
    EXPECT_EQ(document.opened, QStringList{openAnswer});
    EXPECT_EQ(recent.Entries(), QStringList{openAnswer});
}

TEST_F(DocumentFlowTest, AFileThatCannotBeOpenedStaysOutOfTheRecentList) {
    DocumentFlow flow = MakeFlow();
    document.openSucceeds = false;
    EXPECT_FALSE(flow.OpenDocument(QStringLiteral("/d/missing.Arch00")));
    EXPECT_TRUE(recent.Entries().isEmpty());
}

TEST_F(DocumentFlowTest, AFileThatDidNotLoadLeavesTheDocumentAsItWasOutOfTheRecentList) {
    DocumentFlow flow = MakeFlow();
    int loads = 0;
    // Counts the loads that succeeded: the first open makes it 1 and the failed one must leave it
    // there.
    flow.SetAfterLoad([&] { ++loads; });
    ASSERT_TRUE(flow.OpenDocument(QStringLiteral("/d/game.Arch00")));
    document.SetModifiedFlag(true);
    // The document is modified, so the second open asks first. "No" lets it go on without saving,
    // and the changes must still be there when the load then fails.
    AnswerBoxesWith(IDNO);
    document.loadFails = true;
    EXPECT_FALSE(flow.OpenDocument(QStringLiteral("/d/readme.txt")));
    EXPECT_EQ(loads, 1); // the views still show the archive they showed
    EXPECT_EQ(recent.Entries(), QStringList{QStringLiteral("/d/game.Arch00")});
    EXPECT_EQ(document.GetTitle(), QStringLiteral("game.Arch00"));
    EXPECT_EQ(document.GetPathName(), QStringLiteral("/d/game.Arch00"));
    EXPECT_TRUE(document.IsModified());
    // Save goes to the archive the document still is, never to the failed file.
    EXPECT_TRUE(flow.Save());
    EXPECT_EQ(document.saved, QStringList{QStringLiteral("/d/game.Arch00")});
}

struct QuestionCase {
    // goesOn is the expected result of OpenDocument, and saves is how often the old document is
    // written before that.
    int answer;
    bool goesOn;
    int saves;
};

TEST_F(DocumentFlowTest, ChangesAreOfferedForSavingBeforeTheDocumentGoes) {
    for (const QuestionCase c : {QuestionCase{IDYES, true, 1}, QuestionCase{IDNO, true, 0},
                                 QuestionCase{IDCANCEL, false, 0}}) {
        // The fixture lives through all three cases, so the records are emptied for each;
        // otherwise the save of the "Yes" case would be counted again under "No".
        boxTexts.clear();
        document.saved.clear();
        document.opened.clear();
        AnswerBoxesWith(c.answer);
        DocumentFlow flow = MakeFlow();
        // Sets the state directly instead of opening a file, so the opened list holds nothing but
        // the attempt under test.
        document.SetPathName(QStringLiteral("/d/edited.Arch00"));
        document.SetModifiedFlag(true);

        EXPECT_EQ(flow.OpenDocument(QStringLiteral("/d/other.Arch00")), c.goesOn) << c.answer;
        EXPECT_EQ(boxTexts, QStringList{QStringLiteral("Save changes to /d/edited.Arch00?")});
        EXPECT_EQ(document.saved.size(), c.saves) << c.answer;
        EXPECT_EQ(document.opened.size(), c.goesOn ? 1 : 0) << c.answer;
    }
}

TEST_F(DocumentFlowTest, AFailedSaveKeepsTheDocument) {
    AnswerBoxesWith(IDYES);
    DocumentFlow flow = MakeFlow();
    document.SetPathName(QStringLiteral("/d/edited.Arch00"));
    document.SetModifiedFlag(true);
    document.saveSucceeds = false;
    // The user chose to save and the save failed, so going on would lose the changes. The flow has
    // to stop as it does after Cancel.
    EXPECT_FALSE(flow.NewDocument());
    EXPECT_EQ(document.GetPathName(), QStringLiteral("/d/edited.Arch00"));
}

TEST_F(DocumentFlowTest, ChangedCopiesAreOfferedFirstSoThatTheirUpdateIsSaved) {
    AnswerBoxesWith(IDYES);
    DocumentFlow flow = MakeFlow();
    document.SetPathName(QStringLiteral("/d/game.Arch00"));
    // Updating a copy in the archive is a change the save question then sees.
    document.offerChangedCopies = [this] {
        // No box may have appeared yet, which proves that the copies are offered before the save
        // question.
        EXPECT_TRUE(boxTexts.isEmpty());
        // The document was unmodified until now, so the question expected below can come only from
        // this change.
        document.SetModifiedFlag(true);
        return true;
    };
    EXPECT_TRUE(flow.NewDocument());
    EXPECT_EQ(boxTexts, QStringList{QStringLiteral("Save changes to /d/game.Arch00?")});
    EXPECT_EQ(document.saved, QStringList{QStringLiteral("/d/game.Arch00")});

    // Cancel there keeps the document without asking anything more.
    boxTexts.clear();
    document.SetPathName(QStringLiteral("/d/kept.Arch00"));
    document.SetModifiedFlag(true);
    // The document is modified, so a box would appear if the flow went on to the save question
    // after this refusal.
    document.offerChangedCopies = [] { return false; };
    EXPECT_FALSE(flow.OpenDocument(QStringLiteral("/d/other.Arch00")));
    EXPECT_TRUE(boxTexts.isEmpty());
    EXPECT_TRUE(document.opened.isEmpty());
    EXPECT_EQ(document.GetPathName(), QStringLiteral("/d/kept.Arch00"));
}

TEST_F(DocumentFlowTest, AnUnchangedDocumentIsNotQuestioned) {
    // Cancel is the answer that would show: if a box did come up, NewDocument would return false.
    AnswerBoxesWith(IDCANCEL);
    DocumentFlow flow = MakeFlow();
    EXPECT_TRUE(flow.NewDocument());
    EXPECT_TRUE(boxTexts.isEmpty());
}

} // namespace
} // namespace boxmoor
