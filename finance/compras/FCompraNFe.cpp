// TF_Compra and the supplier's NF-e: a new purchase from an XML file or from the key
// (manifestation, then the national distribution), the products screen for items not
// located, the stored XML with its DANFE, and the XML and PDF exports.
#include <algorithm>

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "access/Permissao.h"
#include "finance/compras/ArquivoNFeCompra.h"
#include "finance/compras/FCompra.h"
#include "finance/compras/FImportaArquivoXML.h"
#include "finance/compras/FNFeManifestar.h"
#include "finance/compras/ServicosNFeCompra.h"
#include "fiscal/util/TextoFiscal.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "registry/suppliers/FornecedorNFe.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }
const char* const kNaoAbriu = "Não foi possivel abrir o XML informado.";
const char* const kSolucao = "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.";

}  // namespace

// Runs one of the dialogs opened from here, through mostraDialogo when it is set and as a blocking
// exec() otherwise. Callers read the database again as soon as this returns, so a replacement has
// to finish the dialog's work before it comes back.
void TF_Compra::mostra(QDialog& d) {
  if (mostraDialogo) mostraDialogo(d);
  else d.exec();
}

// Gives the chosen path, or an empty string when the dialog is cancelled, which callers take as
// the signal to stop without a message. The proposed name is used by the built-in dialog only when
// saving.
std::string TF_Compra::arquivoEscolhido(const std::string& titulo, const std::string& filtro,
                                        const std::string& proposto, bool salvar) {
  if (escolheArquivo) return escolheArquivo(titulo, filtro, proposto, salvar);
  // The filter arrives as "label|pattern" and Qt wants "label (pattern)": "Arquivos *.xml|*.xml"
  // becomes "Arquivos *.xml (*.xml)".
  const QString f = str(filtro.substr(0, filtro.find('|')) + " (" + filtro.substr(filtro.find('|') + 1) + ")");
  return (salvar ? QFileDialog::getSaveFileName(this, str(titulo), str(proposto), f)
                 : QFileDialog::getOpenFileName(this, str(titulo), QString(), f))
      .toStdString();
}

// ---- import ----

void TF_Compra::BotaoInserirXMLClick() {
  // The right is looked up under formulario(), so each kind of document answers for its own
  // permission.
  if (!VerificaPermissao(conn_, "Botao Inserir com XML", formulario())) return;
  const std::string arquivo = arquivoEscolhido("Importar NF-Eletronica no formato XML", "Arquivos *.xml|*.xml", "", false);
  if (arquivo.empty()) return;
  std::optional<compras::NFeRecebida> nota;
  try {
    nota = compras::LeArquivoNFe(arquivo);
  } catch (const std::exception& e) {
    erro(std::string(kNaoAbriu) + "\r\r" + e.what());
    return;
  }
  // The optional certainly holds a note here, since a failed read has already returned. The false
  // tells importaNFe not to run the handlers for leaving the header fields.
  importaNFe(std::move(*nota), false);
}

// Finds the XML for a typed key and hands it to importaNFe. A file already on disk for that key is
// used as it is; otherwise the key must be manifested first and the file is then downloaded.
void TF_Compra::BotaoInserirChaveClick() {
  if (!VerificaPermissao(conn_, "Botao Inserir pela Chave", formulario())) return;
  const auto digitada = ui::inputBox("Digite a chave da NF-e com 44 numeros", "Chave da NF-e");
  if (!digitada) return;
  const std::string chave = *digitada;
  if (const std::string r = compras::RecusaChave(chave); !r.empty()) return erro(r);
  fiscal::TRUDaNFe nfe;
  // A failure to set up the component is kept rather than shown, because neither a file already on
  // disk nor the manifestation check depends on it. It is reported only when a download is really
  // needed.
  std::string semCertificado;
  try {
    preparaNFe(nfe);
  } catch (const std::exception& e) {
    semCertificado = e.what();
  }
  std::filesystem::path arquivo;
  try {
    compras::ConfiguraNFeCompra(conn_, nfe);
    arquivo = compras::ArquivoDaChave(nfe, chave);
    std::error_code ec;
    if (!std::filesystem::exists(arquivo, ec)) {
      // The manifestation is read again on every turn, so closing the screen without manifesting
      // brings the question back. The ways out are a recorded manifestation, answering no, lacking
      // the right, or an exception.
      while (!compras::ChaveManifestada(conn_, chave)) {
        if (!ui::confirm("É Obrigatorio realizar a manifestação para baixar o XML, deseja fazer isso agora?")) {
          aviso("É Obrigatorio realizar a manifestação para baixar o XML.");
          return;
        }
        if (!VerificaPermissao(conn_, "Botao Manifestar", "TF_NFeManifestar")) return;
        TF_NFeManifestar m(conn_, this);
        // The manifestation screen gets this screen's component setup and clock, so whatever a
        // test substitutes here holds there too.
        m.preparaNFe = preparaNFe;
        m.agora = agora;
        m.EditChave->setText(str(chave));
        m.cbManifestacao->setCurrentIndex(0);
        mostra(m);
      }
      if (!semCertificado.empty()) return erro(semCertificado);
      // The national environment is asked off this thread under the wait screen.
      const auto r = compras::BaixaNFePorChave(conn_, nfe, compras::LeEmpresaNFe(conn_), chave, agora());
      if (!r.ok) return erro(r.mensagem);
      arquivo = r.arquivo;
    }
  } catch (const std::exception& e) {
    ui::showError("consultar chave no ambiente nacional da NF-e", e.what());
    return;
  }
  std::optional<compras::NFeRecebida> nota;
  try {
    nota = compras::LeArquivoNFe(arquivo.string());
    // Checked for a file found on disk as well as for one just downloaded. The exception is caught
    // right below, so a different key is reported in the same way as an unreadable file.
    if (nota->chave() != chave) throw std::runtime_error("O XML baixado é de outra chave: " + nota->chave() + ".");
  } catch (const std::exception& e) {
    erro(std::string(kNaoAbriu) + "\r\r" + e.what());
    return;
  }
  importaNFe(std::move(*nota), true);
}

// Works in two stages. First come the checks and the supplier, where a refusal leaves the screen
// as it was; then a new document is opened and filled as if typed. With porChave, the handlers for
// leaving supplier, fiscal number and payment type are run as well.
void TF_Compra::importaNFe(compras::NFeRecebida nota, bool porChave) {
  const fiscal::TNFe& n = nota.nfe;
  const compras::CabecalhoNFe cab = compras::CabecalhoDaNFe(n);
  std::int64_t fornecedor = 0;
  try {
    // A note already stocked is not begun again (the save checks it once more, under lock).
    if (!especie_.pedido)
      if (const std::string numero = compras::CompraDaChave(conn_, nota.chave()); !numero.empty())
        return erro(compras::RecusaNFeLancada(numero));
    // The recipient is the company, compared as digits, before anything is started.
    if (lib::RetornaConfiguracao(conn_, "ObrigConferiArmazenaXML") == "SIM")
      if (const std::string r = compras::RecusaDestinatarioCompra(n, compras::LeEmpresaNFe(conn_).cnpj); !r.empty())
        return erro(r);
    // Finds the supplier by the issuer's document. When several records share it, the lowest
    // Controle wins; 0 means none.
    const auto acha = [&] {
      const auto f = conn_.query("SELECT Controle FROM tforn WHERE CpfCnpj = :pD ORDER BY Controle LIMIT 1",
                                 {{"pD", cab.emitente}});
      return f.empty() ? std::int64_t{0} : f[0]["Controle"].asInt();
    };
    fornecedor = acha();
    // The insert reports only success or failure, so the search is repeated to get the new
    // record's Controle.
    if (fornecedor == 0 && fornecedores::InsereFornecedorXML(conn_, n)) fornecedor = acha();
    if (fornecedor == 0) return erro("Não foi possivel cadastrar o fornecedor pelo XML.");
  } catch (const std::exception& e) {
    erro(std::string(kNaoAbriu) + "\r\r" + e.what());
    return;
  }

  // The insertion starts through the button, like a user's click, and may not go ahead. The state
  // is tested before the note is kept or any field is filled.
  BotaoInserir->click();
  if (Estado() != "Inserindo") return;
  // Copied before the move, because nota must not be read afterwards. The same goes for n, which
  // refers into it; from here on the note is reached through nfe.
  const std::string arquivo = nota.arquivo;
  NFeCarregada = std::move(nota);
  const fiscal::TNFe& nfe = NFeCarregada->nfe;
  const auto masc = [](compras::Decimal d) { return str(d.display(2)); };
  try {
    DbFornecedor->setCurrentIndex(DbFornecedor->findData(QVariant::fromValue<qlonglong>(fornecedor)));
    // Setting the combo from code does not count as leaving the field, so the handler is called by
    // hand. The state is tested again after it, and the filling stops if the screen is no longer
    // inserting.
    if (porChave) DbFornecedorExit();
    if (Estado() != "Inserindo") return;
    EditDocFiscal->setCurrentIndex(EditDocFiscal->findText("NF-E"));
    EditNumFiscal->setText(str(cab.numFiscal));
    EditData->setDate(QDate(cab.emissao.year, cab.emissao.month, cab.emissao.day));
    if (porChave) FiscalExit();
    if (Estado() != "Inserindo") return;
    if (cab.parcelas > 0) {
      const std::string tipo = lib::RetornaConfiguracao(conn_, "DefiniTipoPgtCompraImportaXMLParcelas");
      // An empty setting, or a type that is not in the list, gives -1 and leaves the payment type
      // untouched; the number of instalments is filled in either case.
      const int i = tipo.empty() ? -1 : DbTipoPagamento->findData(QVariant::fromValue<qlonglong>(std::atoll(tipo.c_str())));
      if (i >= 0) {
        DbTipoPagamento->setCurrentIndex(i);
        if (porChave) DbTipoPagamentoExit();
      }
      EditParcela->setEnabled(true);
      EditParcela->setValue(cab.parcelas);
    }
    LabelTotalNota->setText(masc(cab.total));
    for (auto [campo, v] : {std::pair{EditValorST, cab.st}, std::pair{EditValorFrete, cab.frete},
                            std::pair{EditValorSeguro, cab.seguro}, std::pair{EditValorDesconto, cab.desconto},
                            std::pair{EditOutrasDesp, cab.outros}, std::pair{EditValorIPI, cab.ipi}})
      campo->setText(masc(v));
    MemoIC->setPlainText(str(cab.obs));

    // Items: the products screen first when any item is not located.
    auto itens = compras::ItensDaNFe(conn_, nfe);
    // A produto of 0 marks an item with no matching product. The list is built again after the
    // screen closes, so that products matched there are picked up.
    if (std::any_of(itens.begin(), itens.end(), [](const compras::ItemNFe& i) { return i.produto == 0; })) {
      TF_ImportaArquivoXML d(conn_, nfe, this);
      d.setWindowTitle(d.windowTitle() + " - " + str(arquivo));
      mostra(d);
      itens = compras::ItensDaNFe(conn_, nfe);
    }
    const auto localizados = compras::ItensLocalizados(itens);
    // Each located item goes through the same handlers as manual entry, in the order code,
    // quantity, cost, discount. The code comes first because it sets ItemAtual, the row that the
    // later steps work on.
    for (const compras::ItemNFe& i : localizados) {
      EditCodigoEnter();
      EditCodigo->setText(QString::number(i.produto));
      EditCodigoExit();
      // No row was put in edit for this code, so the item is passed over and the loop goes on.
      if (ItemAtual < 0) continue;
      EditQtd->setText(str(i.qtd.shortest()));
      CalculaCustoMedio();
      EditCusto->setText(str(i.custo.shortest()));
      EditCustoExit();
      EditDescV->setText(str(i.desconto.shortest()));
      // Run again because the discount has just changed. The note's total must be written after
      // this last calculation and before the item is recorded: 3 units at 3.33 make 9.99, while
      // the note may say 10.00.
      CalculaCustoMedio();
      // The line's total is the note's, not the cost times the quantity worked out again.
      if (ItemAtual >= 0) Itens[ItemAtual].item.valores.total = i.total;
      BotaoGravarItemClick();
    }
    const auto naoLocalizados =
        std::count_if(itens.begin(), itens.end(), [](const compras::ItemNFe& i) { return i.produto == 0; });
    if (naoLocalizados > 0) {
      const auto total = itens.size();
      // The located items are already in the table when this is asked. With 5 items in the file
      // and 2 not located, yes keeps the other 3 and no cancels the whole insertion.
      if (!ui::confirm("Atenção o Vorlen detectou que um ou mais itens do arquivo XML não foram localizados no seu "
                       "cadastro de produtos.\r\rTotal de itens no arquivo XML: " +
                       std::to_string(total) + "\r\rTotal de itens não localizados no cadastro de produtos: " +
                       std::to_string(naoLocalizados) + "\r\rDeseja lancar somente os " +
                       std::to_string(total - naoLocalizados) + " itens localizados no cadastro de produtos?")) {
        BotaoCancelar->click();
        return;
      }
    }
  } catch (const std::exception& e) {
    erro(std::string(kNaoAbriu) + "\r\r" + e.what());
    return;
  }
  // Reached only when the filling ended normally, so the totals are worked out once over the items
  // that were kept.
  CalculaTotal();
  MemoIC->setFocus();
}

// The payables of the save: the loaded NF-e's duplicates when the purchase is its note
// and the setting says so; otherwise none (the instalments field decides). Duplicates that
// do not add up to the purchase's total (items left out, a total of its own) are used only
// when the user chooses them over the purchase's instalments.
std::vector<compras::Parcela> TF_Compra::parcelasDaNFe(const compras::Compra& k) {
  // All the conditions must hold. The number is compared after CompletaZeros9, so k.numFiscal has
  // to be in that same form; changing the document type or number on the screen detaches the
  // purchase from the note's duplicates.
  if (!NFeCarregada || k.docFiscal != "NF-E" ||
      k.numFiscal != lib::CompletaZeros9(std::to_string(NFeCarregada->nfe.Ide.nNF)) ||
      lib::RetornaConfiguracao(conn_, "CompraImportaXMLParcelasContaPagarAuto") != "SIM")
    return {};
  auto parcelas = compras::ParcelasDaNFe(NFeCarregada->nfe);
  compras::Decimal soma;
  for (const auto& p : parcelas) soma += p.valor;
  // An exact match, or a note without duplicates, returns without asking. Duplicates of 500.00 and
  // 500.00 against a total of 950.00, after an item was left out, bring up the question.
  if (parcelas.empty() || soma == k.total) return parcelas;
  if (ui::confirm("A soma das duplicatas da NF-e (" + soma.display(2) + ") não é igual ao Total da Nota (" +
                  k.total.display(2) +
                  ").\r\rDeseja gerar o Contas a Pagar pelas duplicatas da NF-e?\r\rSim: pelas duplicatas da "
                  "NF-e.\rNão: pelas parcelas desta compra."))
    return parcelas;
  return {};
}

// ---- stored XML ----

void TF_Compra::BotaoArmzenarNFeClick() {
  // The right and the lock are named literally for purchases; the method is virtual, so a derived
  // screen can put its own in place.
  if (!VerificaPermissao(conn_, "Botao Armazenar XML", "TF_Compra")) return;
  const std::int64_t controle = selecionado();
  if (controle <= 0) return;
  try {
    const std::string bloqueio = lib::ConsultaBloqueioDocumento(conn_, "Compra", std::to_string(controle));
    if (bloqueio == "A") return aviso("Esta compra esta sendo alterada por outro usuario.");
    if (bloqueio == "E") return aviso("Esta compra esta sendo excluida por outro usuario.");
    const auto k = compras::LeCompraDoArquivo(conn_, controle);
    // One button does two jobs: when an XML is already stored its DANFE is shown and nothing is
    // written; the file is asked for only when there is none.
    if (const auto xml = compras::XMLArmazenado(conn_, k)) {
      imprimeDANFE(fornecedores::PrimeiraNFe(*xml));
      return;
    }
    const std::string arquivo =
        arquivoEscolhido("Armazenar NF-Eletronica no formato XML", "Arquivos *.xml|*.xml", "", false);
    if (arquivo.empty()) return;
    compras::NFeRecebida nota;
    // Reading the file has its own handler so that its message carries the support advice; other
    // failures go to the outer one.
    try {
      nota = compras::LeArquivoNFe(arquivo);
    } catch (const std::exception& e) {
      return erro(std::string("Ação: Tentativa de armazenar o arquivo XML.\r\rErro: ") + e.what() + "\r\r" + kSolucao);
    }
    const std::string r =
        compras::ArmazenaXMLCompra(conn_, k, nota, lib::RetornaConfiguracao(conn_, "ObrigConferiArmazenaXML") == "SIM",
                                   compras::LeEmpresaNFe(conn_).cnpj);
    if (!r.empty()) {
      // rfind with position 0 is a "starts with" test: a refusal beginning with "Ação:" is shown
      // as an error, any other as a warning.
      ui::showMessage(r, r.rfind("Ação:", 0) == 0 ? ui::Icon::Error : ui::Icon::Exclamation);
      return;
    }
    consultar();
    imprimeDANFE(nota.nfe);
  } catch (const std::exception& e) {
    ui::showError("armazenar o arquivo XML", e.what());
  }
}

// Exports the selected document's stored NF-e as XML or PDF. It ends silently when nothing is
// selected, no XML is stored, the fiscal document is not an NF-E or the file dialog is cancelled.
void TF_Compra::exportaNFe(bool xml) {
  const std::int64_t controle = selecionado();
  if (controle <= 0) return;
  try {
    const auto k = compras::LeCompraDoArquivo(conn_, controle);
    const auto bytes = compras::XMLArmazenado(conn_, k);
    if (!bytes || k.docFiscal != "NF-E") return;
    const fiscal::TNFe nota = fornecedores::PrimeiraNFe(*bytes);
    // The Id attribute of an NF-e is "NFe" followed by the 44 digits of the key, so keeping the
    // digits leaves the key used in the proposed file name.
    const std::string chave = fiscal::SomenteNumeros(nota.infNFe.ID);
    const std::string nome =
        arquivoEscolhido(xml ? "Exportar NF-Eletronica no formato XML" : "Exportar NF-Eletronica no formato PDF",
                         xml ? "Arquivos *.xml|*.xml" : "Arquivos *.pdf|*.pdf", compras::NomeExportacao(k, chave, xml),
                         true);
    if (nome.empty()) return;
    // The XML is exported from the stored bytes rather than rebuilt from the parsed note, while
    // the PDF is produced from the parsed note.
    if (xml) {
      compras::ExportaXML(*bytes, nome);
      ui::showMessage("Parabens arquivo XML da NF-Eletronica foi exportado com sucesso.");
    } else {
      compras::ExportaPDF(nota, nome);
      ui::showMessage("Parabens arquivo PDF da NF-Eletronica foi exportado com sucesso.");
    }
  } catch (const std::exception& e) {
    ui::showError(xml ? "exportar a NF-e no formato XML" : "exportar a NF-e no formato PDF", e.what());
  }
}

void TF_Compra::FormatoPDF1Click() { exportaNFe(false); }
void TF_Compra::FormatoXML1Click() { exportaNFe(true); }
