/*
 * Sets up the supplier screen on top of the shared person screen and adds a menu command that
 * starts a new supplier from an NF-e file. The command reads the file, checks the recipient
 * against the company's CNPJ, looks for the issuer among the registered suppliers, and only then
 * opens an insertion and fills its fields. Each failed check shows a message and ends the command
 * before any insertion starts. The document list at the bottom is filled and sorted by the
 * functions of DocumentosFornecedor.
 */
#include "registry/suppliers/FForn.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

#include "screens/CadastroPadrao.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "registry/suppliers/CadastrosFornecedor.h"
#include "registry/suppliers/DocumentosFornecedor.h"
#include "registry/suppliers/FornecedorNFe.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TF_Forn::TF_Forn(db::Connection& conn, QWidget* parent)
    : equipe::CadastroPessoa(conn, fornecedores::CadastroFornecedor(), parent) {
  setObjectName("F_Forn");
  InserirpeloXMLdaNFe1 = Outros->addAction("Inserir fornecedor pelo XML da NF-e");
  InserirpeloXMLdaNFe1->setObjectName("InserirpeloXMLdaNFe1");
  escolheArquivo = [this] {
    return QFileDialog::getOpenFileName(this, "Importar NF-Eletronica no formato XML", QString(),
                                        "Arquivos *.xml (*.xml)");
  };
  connect(InserirpeloXMLdaNFe1, &QAction::triggered, this, [this] {
    // A cancelled dialog returns an empty name, and the command then does nothing.
    const QString f = escolheArquivo();
    if (!f.isEmpty()) InserirpeloXMLdaNFe(f);
  });
  // The labels also set the column count to ten, so they must come before the loop that sizes the
  // columns.
  ListViewItems->setHeaderLabels(fornecedores::ColunasDocumentos());
  // Before any document is listed each column is as wide as its header.
  for (int j = 0; j < ListViewItems->columnCount(); ++j) ListViewItems->resizeColumnToContents(j);
  fornecedores::LigaOrdenacao(ListViewItems);
}

void TF_Forn::InserirpeloXMLdaNFe(const QString& arquivo) {
  // An alteration or deletion under way keeps its lock: the command waits until it ends.
  if (Estado() == "Alterando" || Estado() == "Excluindo") {
    ui::showMessage("Conclua ou cancele a alteração do registro antes de inserir um fornecedor pelo XML da NF-e.",
                    ui::Icon::Exclamation);
    return;
  }
  fiscal::TNFe nfe;
  std::string cnpj;
  // Opening the file, reading the first NF-e and fetching the company's CNPJ share one handler, so
  // a failure in any of them shows the same message and leaves the screen's state alone.
  try {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("arquivo ilegível");
    nfe = fornecedores::PrimeiraNFe(f.readAll().toStdString());
    cnpj = cnpjEmpresa();
  } catch (const std::exception&) {
    ui::showMessage("Não foi possivel abrir o XML informado.", ui::Icon::Error);
    return;
  }
  // A returned value is the refusal text to show; an empty one means the check passed.
  if (auto r = fornecedores::RecusaDestinatario(nfe, cnpj)) {
    ui::showMessage(*r, ui::Icon::Error);
    return;
  }
  const auto campos = fornecedores::CamposDoEmitente(nfe.Emit);
  try {
    if (auto r = fornecedores::RecusaEmitenteCadastrado(conn_, campos.documento)) {
      ui::showMessage(*r, ui::Icon::Error);
      // The issuer is already registered, so its document becomes the quick search text and the
      // query runs, leading the user to the existing record instead of a duplicate.
      EditCriterioRapido->clear();
      EditCriterioRapido->setText(str(campos.documento));
      consultar();
      return;
    }
  } catch (const std::exception&) {
    ui::showMessage("Não foi possivel abrir o XML informado.", ui::Icon::Error);
    return;
  }
  Inserir();
  // Inserir may end without entering the insertion state; filling the fields then would write over
  // whatever the screen is showing.
  if (Estado() != "Inserindo") return;
  EditCpfCnpj->setText(str(campos.cpfCnpj));
  EditRgInscEst->setText(str(campos.rgInscEst));
  EditNome->setText(str(campos.nome));
  EditNomeFantasia->setText(str(campos.nomeFantasia));
  EditCep->setText(str(campos.cep));
  EditEndereco->setText(str(campos.endereco));
  EditNumero->setText(str(campos.numero));
  EditCompl->setText(str(campos.complemento));
  EditBairro->setText(str(campos.bairro));
  EditCidade->setText(str(campos.cidade));
  EditEstado->setText(str(campos.estado));
  EditCodMunicipio->setText(str(campos.codigoMunicipio));
  EditTelefone->setText(str(campos.telefone));
  // Nothing is saved here. The fields are only prefilled, and the cursor goes to the e-mail, which
  // this command does not fill, for the user to complete the record.
  EditEmail->setFocus();
}

void TF_Forn::preencheInferior() {
  fornecedores::PreencheDocumentos(conn_, controleEditado(), ListViewItems);
}
