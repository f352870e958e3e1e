#include <QFileDialog>
#include <QFileInfo>

#include <optional>

#include "access/Permissao.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "registry/import/ImportaClientes.h"
#include "registry/import/ImportaProdutos.h"
#include "screens/CadastroPadrao.h"

namespace importacao {

namespace {

// The table file `nome` in the folder of the file the user picks; nothing when the dialog
// is given up or the folder lacks the table (said).
std::optional<std::filesystem::path> localizaTabela(QWidget* tela, const std::string& nome) {
  const QString escolhido = QFileDialog::getOpenFileName(
      tela, QString::fromStdString("Indique o arquivo do banco de dados " + nome),
      QString::fromStdString(os::programFolder().string()), "Arquivos *.dbf (*.dbf)");
  if (escolhido.isEmpty()) return std::nullopt;
  const std::filesystem::path tabela = std::filesystem::path(QFileInfo(escolhido).absolutePath().toStdString()) / nome;
  if (!std::filesystem::exists(tabela)) {
    ui::showMessage("O Arquivo " + nome + " não foi encontrado no caminho indicado.", ui::Icon::Error,
                    "Mensagem do sistema");
    return std::nullopt;
  }
  return tabela;
}

bool confirma(const std::string& linhas) {
  return ui::service().ask({"Mensagem do sistema",
                            "Atenção esta operação vai importar os seguintes dados: \r\r" + linhas +
                                "\r\rDeseja realmente continuar?",
                            ui::Icon::Question, ui::Buttons::YesNo}) == ui::Answer::Yes;
}

// Reads the table and runs `importa` under the wait screen with its progress; the count,
// or nothing when it failed (said).
template <class Importa>
std::optional<int> executa(const std::filesystem::path& tabela, const Importa& importa) {
  try {
    auto espera = ui::openWait("Realizando importação aguarde...");
    const auto t = LeDbf(tabela);
    auto r = importa(t, [&](int linha, int total, const std::string& nome) {
      espera->setProgress(linha, total);
      espera->setDetail(nome);
    });
    espera.reset();
    IniciaTarefasRegistro(r.tarefas);
    return r.importados;
  } catch (const std::exception& e) {
    ui::showError("importar cadastro de cliente", e.what());
    return std::nullopt;
  }
}

void informa(int n, const char* texto) {
  ui::showMessage(std::to_string(n) + texto, ui::Icon::Information, "Informação do Sistema");
}

}  // namespace

void SistemaQuarvela1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza) {
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Cli")) return;
  const auto tabela = localizaTabela(tela, "NETCLI.DBF");
  if (!tabela || !confirma("- Cadastro de clientes")) return;
  const auto n = executa(*tabela, [&c](const TabelaDbf& t, const Progresso& p) { return ImportaClientesNetPlus(c, t, p); });
  if (atualiza) atualiza();
  if (n) informa(*n, " Clientes importados com sucesso.");
}

void SistemaFaqSystem1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza) {
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Cli")) return;
  // The customers first; the plates follow whatever became of them.
  if (const auto clientes = localizaTabela(tela, "CLIENTES.DBF"); clientes && confirma("- Cadastro de clientes")) {
    const auto n =
        executa(*clientes, [&c](const TabelaDbf& t, const Progresso& p) { return ImportaClientesFaqSystem(c, t, p); });
    if (atualiza) atualiza();
    if (n) informa(*n, " Clientes importados com sucesso.");
  }
  const auto placas = localizaTabela(tela, "PLACA.DBF");
  if (!placas || !confirma("- Cadastro de placas")) return;
  std::vector<std::string> semCliente;
  const auto n = executa(*placas, [&](const TabelaDbf& t, const Progresso& p) {
    auto r = ImportaPlacasFaqSystem(c, t, p);
    semCliente = r.semCliente;
    return r;
  });
  if (atualiza) atualiza();
  if (!n) return;
  informa(*n, " Placas importadas com sucesso.");
  if (!semCliente.empty()) {
    std::string lista;
    for (const auto& p : semCliente) lista += (lista.empty() ? "" : ", ") + p;
    ui::showMessage("As placas a seguir não foram importadas porque o cliente delas não está cadastrado: " + lista + ".",
                    ui::Icon::Exclamation, "Mensagem do sistema");
  }
}

}  // namespace importacao

namespace importacao {

void SistemaQuarvela1ProdutoClick(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza) {
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Prod")) return;
  const auto tabela = localizaTabela(tela, "NETEST.DBF");
  if (!tabela || !confirma("- Cadastro de produtos")) return;
  const auto n = executa(*tabela, [&c](const TabelaDbf& t, const Progresso& p) { return ImportaProdutosNetPlus(c, t, p); });
  if (atualiza) atualiza();
  if (n) informa(*n, " Produtos copiados com sucesso.");
}

}  // namespace importacao
