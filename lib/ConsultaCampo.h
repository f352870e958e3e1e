#pragma once
// One-row reads and yes/no questions to the database. Each routine takes the connection
// it runs on (the data module passes ZConnection1), binds every value, and checks table
// and column names it receives against the schema list before they become statement
// text.
#include <string>

namespace db {
class Connection;
}

namespace lib {

// The column `campo` of the first row of `tabela` whose `campoChave` equals `valorChave`
// (bound as text), in its text form: empty for NULL or when no row matches; dates as
// "dd/mm/yyyy", decimals with a comma. Names are checked against the connected database
// (a restored backup may hold tables this build does not declare). Does not catch: a
// table or column the database lacks (db::Error before the value is read) and database
// errors reach the caller.
//   RetornaValorCampo(c, "Definicao", "tconfiguracao", "Configuracao", "MalaSMSMecanismo")
std::string RetornaValorCampo(db::Connection& c, const std::string& campo,
                              const std::string& tabela, const std::string& campoChave,
                              const std::string& valorChave);
// The setting `chave` of tconfiguracao (the idiom above).
std::string RetornaConfiguracao(db::Connection& c, const std::string& chave);
// The newest `Data` of the rows of `tabela` with `Placa` = placa, or empty. Does not catch.
std::string RetornaUltimaDataPlaca(db::Connection& c, const std::string& tabela,
                                   const std::string& placa);

// The checks below show the failure box and answer false (true for
// VerificaSeOrcamentoTemProdutoCalcao) when their read fails.
bool VerificaSeCampoJaExiste(db::Connection& c, const std::string& campo,
                             const std::string& tabela, const std::string& valor);
// Kinds "Orc", "Venda", "Compras", "Compl", "Balcao"; `total` as typed ("1.234,56").
bool ConsultaRegistroIgual(db::Connection& c, const std::string& tipo, const std::string& total,
                           int pessoa);
bool VerificaSeOrcamentoTemProdutoCalcao(db::Connection& c, const std::string& numero);
bool ConsultaAssociacaoMedidaModelo(db::Connection& c, int medida, int marca, int modelo,
                                    const std::string& anoMod);
bool VerificaSeExisteRecebimentoTEF(db::Connection& c, const std::string& documento,
                                    const std::string& numero);
bool VerificaSeCompraJaExiste(db::Connection& c, const std::string& fornecedor,
                              const std::string& docFiscal, const std::string& numFiscal);
bool VerificaSePedidoJaExiste(db::Connection& c, const std::string& fornecedor,
                              const std::string& docFiscal, const std::string& numFiscal);
bool VerificaSeComplementarJaExiste(db::Connection& c, const std::string& destinatario,
                                    const std::string& docFiscal, const std::string& numFiscal);
bool ExisteProduto(db::Connection& c, const std::string& documento, const std::string& numero);
bool ExisteServico(db::Connection& c, const std::string& documento, const std::string& numero);
bool VerificaSeContemPlaca(db::Connection& c, const std::string& texto);
bool VerificaSePlacaConstaUltimaCompraGenerico(db::Connection& c, const std::string& produto,
                                               const std::string& placa);
bool VerificaSeNatOperacaoAltDataMovEstoque(db::Connection& c, int codigo,
                                            const std::string& lista);
bool VerificaSeGrupoEstaNaConfiguracao(db::Connection& c, int codigo, const std::string& lista);

// Whole-item match of a code in a comma list, without the database.
bool VerificaSeGrupoEstaNaConfiguracaoPelaString(const std::string& codigo,
                                                 const std::string& lista);
bool VerificaSeFornEstaNaConfiguracaoPelaString(const std::string& codigo,
                                                const std::string& lista);
bool VerificaSeCliEstaNaConfiguracaoPelaString(const std::string& codigo,
                                               const std::string& lista);

// The coupon device of the company's state: "SAT" in SP, "MFE" in CE, empty elsewhere or
// before the company registry exists.
std::string ModoSATDaEmpresa(db::Connection& c);

}  // namespace lib
