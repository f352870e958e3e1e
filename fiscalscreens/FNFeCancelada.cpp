/*
 * Shows the cancelled fiscal documents of the kind named in the `pDF` property and reprints,
 * exports or copies the key of the current one. The first show event runs Consulta, which loads
 * linhas_ and fills the grid in the same order, so the row number is the index of the document.
 * The menu actions start from selecionada, which also guarantees that the stored XML is present.
 * Reprint and PDF export meet in imprime, which picks the report by document type and takes an
 * empty path to mean the printer.
 */
#include "fiscalscreens/FNFeCancelada.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "fiscal/impressao/RUDaMDFeDAMDFe.h"
#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/impressao/RUDaSATExtrato.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/sat/fscCFe.h"
#include "fiscal/sat/fscCFeCanc.h"
#include "lib/LogotipoFiscal.h"
#include "platform/ui/messages.h"
#include "screens/CadastroPadrao.h"
#include "screens/TelaComum.h"

using namespace configfiscal;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

struct Textos {
  const char *sigla, *artigo;  // "NF-Eletronica", "da"
};
// Gives the noun and its Portuguese article, which differ in gender: "da NFC-Eletronica" but "do
// CF-Eletronico". Any type not listed, an empty one included, gets the NF-e wording.
Textos textos(const std::string& tipo) {
  if (tipo == "NFC-E") return {"NFC-Eletronica", "da"};
  if (tipo == "CF-E") return {"CF-Eletronico", "do"};
  if (tipo == "MDF-E") return {"MDF-Eletronico", "do"};
  return {"NF-Eletronica", "da"};
}

}  // namespace

TF_NFeCancelada::TF_NFeCancelada(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_NFeCancelada");
  DBGrid1 = new QTableWidget(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setColumnCount(6);
  DBGrid1->setHorizontalHeaderLabels({"Data", "Doc.", "NumOrigem", "Doc. Fiscal", "Num. Fiscal", "Justificativa"});
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  PopupMenu1 = new QMenu(this);
  QMenu* exportar = PopupMenu1->addMenu("Exportar");
  exportar->addAction("Formato XML", this, [this] { ExportaXML(); });
  exportar->addAction("Formato PDF", this, [this] { ExportaPDF(); });
  PopupMenu1->addAction("Reimprimir", this, [this] { Reimprimir(); });
  PopupMenu1->addAction("Copiar chave", this, [this] { CopiaChave(); });
  // The position arrives in viewport coordinates, so it is mapped from the viewport; mapping from
  // the table itself would shift the menu by the height of the header.
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->exec(DBGrid1->viewport()->mapToGlobal(p)); });
  (new QVBoxLayout(this))->addWidget(DBGrid1);
  resize(800, 450);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() != Qt::Key_Escape) return false;
    reject();
    return true;
  });
  // Dialog and clipboard access go through replaceable functions, so the export and copy actions
  // can run without user interaction.
  escolheArquivo = [this](const QString& titulo, const QString& nome, const QString& filtro) {
    return QFileDialog::getSaveFileName(this, titulo, nome, filtro);
  };
  copia = [](const QString& t) {
    if (auto* cb = QGuiApplication::clipboard()) cb->setText(t);
  };
}

std::string TF_NFeCancelada::tipo() const { return property("pDF").toString().toStdString(); }

void TF_NFeCancelada::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Later show events keep the loaded list and the user's current row; a reload needs a direct
  // call to Consulta.
  if (carregado_) return;
  carregado_ = true;
  Consulta();
}

void TF_NFeCancelada::Consulta() {
  try {
    linhas_ = ListaCanceladas(conn_, tipo());
  } catch (const std::exception& ex) {
    // Emptied on failure so that the grid and linhas_ still agree; the grid then shows no rows.
    linhas_.clear();
    ui::showError("consultar os documentos fiscais cancelados", ex.what());
  }
  DBGrid1->setRowCount(static_cast<int>(linhas_.size()));
  for (int i = 0; i < static_cast<int>(linhas_.size()); ++i) {
    const auto& k = linhas_[static_cast<std::size_t>(i)];
    int j = 0;
    // The values follow the order of the column headers. The first is converted to std::string
    // because a braced list needs one common element type for the loop.
    for (const auto& v : {TextoDaGrade(k.data).toStdString(), k.docOrigem, k.numOrigem, k.docFiscal, k.numFiscal,
                          k.justificativa})
      DBGrid1->setItem(i, j++, new QTableWidgetItem(q(v)));
  }
  // Gives the menu actions a current row from the start.
  if (!linhas_.empty()) DBGrid1->selectRow(0);
}

// Returns null for no row, for an index out of range and also for a document without stored XML.
// Callers therefore dereference k->xml without another test, and for such a row they end without
// doing anything.
const Cancelada* TF_NFeCancelada::selecionada() const {
  const int r = DBGrid1->currentRow();
  if (r < 0 || r >= static_cast<int>(linhas_.size())) return nullptr;
  const Cancelada* k = &linhas_[static_cast<std::size_t>(r)];
  return k->xml ? k : nullptr;
}

// Returns true once the output was requested, and false when the type is unknown or the sale
// behind a cancelled CF-E is not found. Unreadable MDF-e XML is reported by exception instead. The
// type comes from the document, not from the property.
bool TF_NFeCancelada::imprime(const Cancelada& k, const std::string& pdf) {
  const std::string t = k.docFiscal;
  if (t == "NF-E" || t == "NFC-E") {
    ::fiscal::TRUDaNFe nfe;
    nfe.NotasFiscais.Clear();
    nfe.NotasFiscais.LoadFromString(*k.xml);
    ::fiscal::TRUDaNFeDANFeRL danfe;
    ::fiscal::TRUDaNFeDANFCeFortes danfce;
    ::fiscal::TRUDaDFeDANFeReport& r = t == "NFC-E" ? static_cast<::fiscal::TRUDaDFeDANFeReport&>(danfce) : danfe;
    // From here both report kinds are driven through their common base, so the steps for printer
    // and PDF are written once. Cancelada must be set before printing, because it is what marks
    // the output as cancelled.
    r.setRUDaNFe(&nfe);
    lib::PoeLogotipoEmpresa(danfe);
    r.Cancelada = true;
    if (pdf.empty()) {
      r.ImprimirDANFE(nullptr);
    } else {
      r.setPathPDF(std::filesystem::path(pdf).parent_path().string());
      r.setNomeDocumento(std::filesystem::path(pdf).filename().string());
      r.ImprimirDANFEPDF(nullptr);
    }
    r.Cancelada = false;
    return true;
  }
  if (t == "CF-E") {
    // The cancellation extract is built from two documents: the XML of the original sale, fetched
    // here, and that of the cancellation, held in k. Without the first there is nothing to print.
    const auto venda = CFeDaCancelada(conn_, k.controle);
    if (!venda) return false;
    ::fiscal::cfe::TCFe cfe;
    cfe.SetXMLString(*venda);
    ::fiscal::cfe::canc::TCFeCanc canc;
    canc.SetXMLString(*k.xml);
    ::fiscal::TRUDaSATExtratoFortes extrato;
    if (pdf.empty()) {
      extrato.Filtro = ::fiscal::fiNenhum;
    } else {
      extrato.Filtro = ::fiscal::fiPDF;
      extrato.setPathPDF(std::filesystem::path(pdf).parent_path().string());
      extrato.setNomeDocumento(std::filesystem::path(pdf).filename().string());
    }
    extrato.ImprimirExtratoCancelamento(&cfe, &canc);
    return true;
  }
  if (t == "MDF-E") {
    ::fiscal::mdfe::TRUDaMDFe mdfe;
    // A load count of zero means no manifest was read; stopping here avoids printing an empty
    // document.
    if (mdfe.Manifestos.LoadFromString(*k.xml) == 0) throw std::runtime_error("o XML do MDF-e não pôde ser lido");
    ::fiscal::TRUDaMDFeDAMDFeRL damdfe;
    damdfe.setRUDaMDFe(&mdfe);
    lib::PoeLogotipoEmpresa(damdfe);
    // Printing is started from the manifest list rather than from the report, so the report has to
    // be linked and fully set up, path and name included, before either call below.
    damdfe.Cancelada = true;
    if (pdf.empty()) {
      mdfe.Manifestos.Imprimir();
    } else {
      damdfe.setPathPDF(std::filesystem::path(pdf).parent_path().string());
      damdfe.setNomeDocumento(std::filesystem::path(pdf).filename().string());
      mdfe.Manifestos.ImprimirPDF();
    }
    return true;
  }
  return false;
}

void TF_NFeCancelada::Reimprimir() {
  const Cancelada* k = selecionada();
  if (!k) return;
  try {
    // The empty path selects the printer.
    imprime(*k, {});
  } catch (const std::exception& e) {
    ui::showError("reimprimir o documento fiscal cancelado", e.what());
  }
}

void TF_NFeCancelada::ExportaXML() {
  const Cancelada* k = selecionada();
  if (!k) return;
  const Textos x = textos(k->docFiscal);
  const QString nome = escolheArquivo(QString("Exportar %1 no formato XML").arg(x.sigla),
                                      q(NomeCancelada(*k) + ".xml"), "Arquivos *.xml (*.xml)");
  if (nome.isEmpty()) return;
  // The comparison ignores case: "nota.XML" is kept, while "nota" becomes "nota.xml".
  const std::string arquivo = nome.endsWith(".xml", Qt::CaseInsensitive) ? nome.toStdString() : nome.toStdString() + ".xml";
  if (!GravaArquivoFiscal(arquivo, *k->xml)) {
    ui::showMessage("Não foi possivel gravar o arquivo " + arquivo + ".", ui::Icon::Error);
    return;
  }
  ui::showMessage(std::string("Parabens arquivo XML ") + x.artigo + " " + x.sigla + " foi exportado com sucesso.");
}

void TF_NFeCancelada::ExportaPDF() {
  const Cancelada* k = selecionada();
  if (!k) return;
  // Checked before the save dialog, so the user is not asked for a file name that imprime could
  // not use for lack of the sale's XML.
  if (k->docFiscal == "CF-E" && !CFeDaCancelada(conn_, k->controle)) return;
  const Textos x = textos(k->docFiscal);
  const QString nome = escolheArquivo(QString("Exportar %1 no formato PDF").arg(x.sigla), q(NomeCancelada(*k)),
                                      "Arquivos *.pdf (*.pdf)");
  if (nome.isEmpty()) return;
  const std::string arquivo = nome.endsWith(".pdf", Qt::CaseInsensitive) ? nome.toStdString() : nome.toStdString() + ".pdf";
  try {
    if (!imprime(*k, arquivo)) return;
    // imprime returning true means that output was requested, so the file itself is looked for
    // before success is reported.
    if (!std::filesystem::exists(arquivo)) throw std::runtime_error("o arquivo " + arquivo + " não foi gerado");
  } catch (const std::exception& e) {
    ui::showError(std::string("exportar o ") + x.sigla + " no formato PDF", e.what());
    return;
  }
  ui::showMessage(std::string("Parabens arquivo PDF ") + x.artigo + " " + x.sigla + " foi exportado com sucesso.");
}

void TF_NFeCancelada::CopiaChave() {
  const Cancelada* k = selecionada();
  if (!k) return;
  const std::string chave = ChaveDaCancelada(*k);
  // Without a key the clipboard keeps its present content and no success message appears.
  if (chave.empty()) return;
  copia(q(chave));
  ui::showMessage("Parabens chave memorizada com sucesso na area de transferencia.");
}
