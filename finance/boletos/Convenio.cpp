/*
 * Stores bank agreements in `tconveniobancario` and carries one of them into the slip component. A
 * save checks the values first, then writes the row in one transaction with the credentials
 * sealed; a load opens them again, and BoletoPassaDadosCedente copies the result into the
 * component after resetting it. Enum choices travel as names, so they are matched against the
 * component's own names both on saving and on filling. Two counters in the row, the current slip
 * number and the remittance number, are read under a row lock before an existing row is changed.
 * The customer and receivable checks answer with the first rule a record breaks.
 */
#include "finance/boletos/Convenio.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBoletoFCClass.h"
#include "boleto/RUDaBoletoUtil.h"
#include "lib/Bloqueio.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/net/client_identity.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/text.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"

namespace boletos {

using namespace boleto;

namespace {

// Lists the names of an enum in the order of its values. It casts 0 to EnumCount - 1, so it needs
// an enum whose values run from zero without gaps.
template <class E>
std::vector<std::string> nomes() {
  std::vector<std::string> v;
  for (int i = 0; i < EnumCount<E>(); ++i) v.emplace_back(EnumName(static_cast<E>(i)));
  return v;
}

// An unknown name leaves `destino` as it was. Callers that must not keep an old value reset it or
// refuse the name beforehand, as BoletoPassaDadosCedente does both.
template <class E>
void escolhe(const std::string& nome, E& destino) {
  if (auto v = EnumFromName<E>(nome)) destino = *v;
}

// Blank text is stored as NULL, so an unfilled column has one form in the table instead of two.
db::Param textoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }

// Runs `f` in a transaction of its own, or in the caller's when one is open.
template <class F>
auto transacao(db::Connection& c, F f) {
  if (c.inTransaction()) return f();
  db::Transaction t(c);
  auto r = f();
  // Reached only when `f` has returned; an exception from it skips the commit. In the caller's
  // transaction nothing is committed here, so the caller still decides whether the work stands.
  t.commit();
  return r;
}

// Digit texts compared as numbers of any length: leading zeros do not count.
bool maiorEmDigitos(const std::string& a, const std::string& b) {
  // With the zeros gone the longer text is the larger number, and texts of equal length compare
  // digit by digit. "0120" against "99" becomes "120" against "99", three digits against two, so
  // it is greater; "007" against "12" is not. Empty text and "000" both end up empty and equal.
  // Both arguments must hold digits only.
  const auto limpa = [](const std::string& s) {
    const auto i = s.find_first_not_of('0');
    return i == std::string::npos ? std::string() : s.substr(i);
  };
  const std::string x = limpa(a), y = limpa(b);
  return x.size() != y.size() ? x.size() > y.size() : x > y;
}
// Empty text passes here, so optional fields need no separate test; callers that convert to a
// number handle the empty case themselves.
bool soDigitos(const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; }

// Text that is not sealed comes back as it stands, so a value stored in the open can still be
// read. Sealed text that cannot be opened gives an empty string instead of an error.
std::string abre(const std::string& armazenado) {
  if (!secrets::isSealed(armazenado)) return armazenado;
  return secrets::open(armazenado).value_or(std::string());
}
// The counterpart of abre. Empty text is not sealed but stored as NULL, so a missing credential
// stays visible as missing in the table.
db::Param sela(const std::string& claro) { return claro.empty() ? db::Param(nullptr) : db::Param(secrets::seal(claro)); }

}  // namespace

// Explains why an agreement with linked records cannot be deleted and offers marking it inactive,
// which GravaConvenio stores as "N" in `Ativo`.
const char* const kConvenioEmUso =
    "Ação: Tentativa de excluir o Convenio Bancario.\r\rErro: este Convenio Bancario não pode ser excluido, pois "
    "existem outros registros relacionados a ele lancados no sistema.\r\rSolução: Verifique o Lancamentos de "
    "Boletos.\r\rDica: Voce pode marcar este Convenio Bancario como Inativo para que ele não apareca mais nas listas "
    "de Convenio Bancario fora daqui, fazendo isso o historico dele sera mantido e podera ser consultado sempre que "
    "quiser.";

// The names a choice column accepts, keyed by column name. The map is built on the first call and
// lives as long as the program, so the returned reference stays valid. A column not in the map
// gets an empty list, which makes GravaConvenio store NULL for whatever was chosen.
const std::vector<std::string>& NomesDaColuna(const std::string& coluna) {
  static const std::map<std::string, std::vector<std::string>> listas{
      {"TipoCobranca", nomes<TRUDaTipoCobranca>()},   {"TipoCarteira", nomes<TRUDaTipoCarteira>()},
      {"Caracteristica", nomes<TRUDaCaracTitulo>()},  {"TipoEmissao", nomes<TRUDaResponEmissao>()},
      {"TipoImpressao", nomes<TRUDaBolLayOut>()},     {"Leiaute", nomes<TRUDaLayoutRemessa>()}};
  static const std::vector<std::string> nenhuma;
  const auto it = listas.find(coluna);
  return it == listas.end() ? nenhuma : it->second;
}

// Reads one agreement, or nullopt when the number has no row. The three credentials and the
// private key pass through abre and are in clear text in the result; the certificate is stored
// unsealed. `Pessoa` and `NumeroRemessa` are not carried over, so code that needs them queries the
// row itself.
std::optional<ConvenioBancario> LeConvenio(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT * FROM tconveniobancario WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  const auto s = [&](const char* n) { return l[n].asString(); };
  ConvenioBancario v;
  v.controle = s("Controle");
  v.nome = s("Nome");
  v.nomeFantasia = s("NomeFantasia");
  v.endereco = s("Endereco");
  v.numero = s("Numero");
  v.complemento = s("Complemento");
  v.bairro = s("Bairro");
  v.cidade = s("Cidade");
  v.estado = s("Estado");
  v.cep = s("Cep");
  v.codigoMunicipio = s("CodigoMunicipio");
  v.cpfCnpj = s("CpfCnpj");
  v.rgInscEst = s("RgInscEst");
  v.sexo = s("Sexo");
  // A missing birth date is loaded as this fixed day, so the field holds a date in ISO form even
  // when the column is NULL.
  v.dataNascimento = l["DataNascimento"].isNull() ? "1899-12-30" : s("DataNascimento");
  v.banco = l["Banco"].isNull() ? 0 : l["Banco"].asInt();
  v.agencia = s("Agencia");
  v.agenciaDigito = s("AgenciaDigito");
  v.conta = s("Conta");
  v.contaDigito = s("ContaDigito");
  v.tipoCobranca = s("TipoCobranca");
  v.tipoCarteira = s("TipoCarteira");
  v.carteira = s("Carteira");
  v.variacao = s("Variacao");
  v.convenio = s("Convenio");
  v.tipoEmissao = s("TipoEmissao");
  v.caracteristica = s("Caracteristica");
  v.nossoNumeroInicial = s("NossoNumeroInicial");
  v.nossoNumeroAtual = s("NossoNumeroAtual");
  v.nossoNumeroFinal = s("NossoNumeroFinal");
  // Money becomes display text with two decimals, the form GravaConvenio parses again with
  // parseDisplay; NULL becomes empty text and goes back as NULL.
  const auto dinheiro = [&](const char* n) {
    return l[n].isNull() ? std::string() : l[n].asDecimal().display(2);
  };
  v.multa = dinheiro("Multa");
  v.juros = dinheiro("Juros");
  v.diasProtesto = s("DiasProtesto");
  v.tipoImpressao = s("TipoImpressao");
  v.leiaute = s("Leiaute");
  v.caminhoRemessa = s("CaminhoRemessa");
  v.caminhoRetorno = s("CaminhoRetorno");
  v.ambiente = s("Ambiente");
  v.formaRegistrar = s("FormaRegistrar");
  v.pix = s("Pix");
  v.scope = s("Scope");
  v.keyUser = abre(s("KeyUser"));
  v.clientId = abre(s("ClientID"));
  v.clientSecret = abre(s("ClientSecret"));
  v.parametrosBancos = s("ParametrosBancos");
  v.certificado = s("Certificado");
  v.chavePrivada = abre(s("ChavePrivada"));
  // Whatever is not "N" counts as active, NULL included. GravaConvenio relies on this, as it
  // writes NULL for an active agreement.
  v.ativo = s("Ativo") != "N";
  return v;
}

namespace {
// The lines of a text without their surrounding blanks.
std::vector<std::string> linhas(const std::string& texto) {
  std::vector<std::string> r = SplitLines(texto);
  for (auto& l : r) l = rtl::Trim(l);
  return r;
}
}  // namespace

// Turns the stored name=value lines into a map for the bank's web service. Only the first "="
// splits, so "url=a=b" gives the name "url" and the value "a=b". Lines without "=" or without a
// name are skipped, a value may be empty, and a repeated name keeps its last value.
std::map<std::string, std::string> LeParametrosBancos(const std::string& texto) {
  std::map<std::string, std::string> r;
  for (const std::string& l : linhas(texto)) {
    const auto igual = l.find('=');
    if (igual == std::string::npos) continue;
    const std::string nome = rtl::Trim(l.substr(0, igual));
    if (!nome.empty()) r[nome] = rtl::Trim(l.substr(igual + 1));
  }
  return r;
}

// The length without the mask decides which check digits apply: 11 characters are tested as a CPF,
// 14 as a CNPJ, and other lengths are refused. An empty document passes, because an agreement may
// be saved without one.
std::optional<RecusaConvenio> ConfereDocumentoConvenio(const std::string& cpfCnpj) {
  const std::string d = lib::RemoveMascara(cpfCnpj);
  if (d.size() == 11 && !lib::ValidaCPF(d)) return RecusaConvenio{"CPF inválido, tente novamente.", "EditCpfCnpj"};
  if (d.size() == 14 && !lib::ValidaCNPJ(d)) return RecusaConvenio{"CNPJ inválido, tente novamente.", "EditCpfCnpj"};
  if (!d.empty() && d.size() != 11 && d.size() != 14)
    return RecusaConvenio{"CPF ou CNPJ inválido, tente novamente.", "EditCpfCnpj"};
  return std::nullopt;
}

// Answers the first rule the agreement breaks, with the message and the name of the field it
// concerns, or nullopt when it passes. The order of the tests therefore decides which message
// appears when several fields are wrong. The amounts, protest days and slip numbers are checked
// afterwards in GravaConvenio, which needs their parsed values.
std::optional<RecusaConvenio> ConfereConvenio(db::Connection& c, const ConvenioBancario& v, bool inserindo) {
  if (v.nome.empty()) return RecusaConvenio{"O Nome tem que ser preenchido.", "EditNome"};
  // Only a new agreement with a typed number can clash with an existing row; when editing, the
  // number is already taken by the row itself.
  if (inserindo && !v.controle.empty() &&
      !c.query("SELECT 1 FROM tconveniobancario WHERE Controle = :pC", {{"pC", v.controle}}).empty())
    return RecusaConvenio{
        "Já existe um Convenio Bancario cadastrado com este Controle, digite outro controle ou deixe em branco para "
        "que o Vorlen Sistema defina um para você.",
        "EditControle"};
  if (auto r = ConfereDocumentoConvenio(v.cpfCnpj)) return r;
  if (v.nome.size() < 3)
    return RecusaConvenio{"Nome ou Razão Social do Cedente deve conter no minimo 3 digitos.", "EditNome"};
  // Refuses the lines LeParametrosBancos would silently skip, so a mistyped parameter is noticed
  // on saving. "token" and "=abc" are refused, "token=" and blank lines pass.
  for (const std::string& l : linhas(v.parametrosBancos)) {
    const auto igual = l.find('=');
    if (!l.empty() && (igual == std::string::npos || rtl::Trim(l.substr(0, igual)).empty()))
      return RecusaConvenio{"Parametro do serviço do banco inválido: \"" + l + "\"; informe uma linha nome=valor por parametro.",
                            "MemoParametrosBancos"};
  }
  // The credentials are stored sealed and whole: a longer one than its column holds once
  // sealed is refused, never cut.
  const struct {
    const char* nome;
    const std::string& valor;
    std::size_t limite;
    const char* campo;
  } credenciais[] = {{"KeyUser", v.keyUser, kLimiteKeyUser, "EditKeyUser"},
                     {"ClientID", v.clientId, kLimiteClientID, "EditClientID"},
                     {"ClientSecret", v.clientSecret, kLimiteClientSecret, "MemoClientSecret"}};
  for (const auto& k : credenciais)
    if (k.valor.size() > k.limite)
      return RecusaConvenio{std::string("O ") + k.nome + " tem " + std::to_string(k.valor.size()) +
                                " caracteres; o limite é de " + std::to_string(k.limite) + " caracteres.",
                            k.campo};
  // Certificate and key only work as a pair, so one without the other is refused and the field
  // returned is the one still missing: a certificate alone points to MemoChavePrivada. Text made
  // of blanks counts as missing.
  const bool certificado = !rtl::Trim(v.certificado).empty(), chave = !rtl::Trim(v.chavePrivada).empty();
  if (certificado != chave)
    return RecusaConvenio{"Informe o certificado do cliente e a sua chave privada, ou nenhum dos dois.",
                          certificado ? "MemoChavePrivada" : "MemoCertificado"};
  if (certificado) {
    try {
      // The identity built here is thrown away; building it is the test. Its exception text
      // becomes part of the refusal, so the problem shows up on saving and not at the first call
      // to the bank.
      net::ClientIdentity::fromData(v.certificado, v.chavePrivada);
    } catch (const std::exception& e) {
      return RecusaConvenio{std::string("Certificado do cliente inválido: ") + e.what() + ".", "MemoCertificado"};
    }
  }
  return std::nullopt;
}

// Inserts when `controle` is 0 and updates that row otherwise, returning the row's number. A
// broken rule fills `recusa` and returns nullopt before anything is written; database errors, and
// an update whose row no longer exists, leave as exceptions. `recusa` is overwritten on entry, so
// an old refusal does not survive a successful save.
std::optional<std::int64_t> GravaConvenio(db::Connection& c, const ConvenioBancario& v, std::int64_t controle,
                                          const std::string& hoje, std::optional<RecusaConvenio>& recusa) {
  const bool inserindo = controle == 0;
  recusa = ConfereConvenio(c, v, inserindo);
  if (recusa) return std::nullopt;
  // Parses an optional amount. Empty text is accepted and leaves `valor` unset, which is stored as
  // NULL; text that does not parse, or a negative amount, sets `recusa` and returns false.
  const auto numeroOuRecusa = [&](const std::string& texto, const char* campo,
                                  std::optional<rtl::Decimal>& valor) -> bool {
    if (texto.empty()) return true;
    valor = rtl::Decimal::parseDisplay(texto);
    if (!valor || valor->isNegative()) {
      recusa = RecusaConvenio{"Valor inválido, tente novamente.", campo};
      return false;
    }
    return true;
  };
  std::optional<rtl::Decimal> multa, juros;
  // The || stops at the first bad amount, so the refusal for the fine is not replaced by the one
  // for the interest.
  if (!numeroOuRecusa(v.multa, "EditMulta", multa) || !numeroOuRecusa(v.juros, "EditJuros", juros))
    return std::nullopt;
  // At most five digits are let through, so the std::stoll further down cannot fail on letters or
  // overflow. Empty passes and is stored as NULL.
  if (!soDigitos(v.diasProtesto) || v.diasProtesto.size() > 5) {
    recusa = RecusaConvenio{"Valor inválido, tente novamente.", "EditDiasProtesto"};
    return std::nullopt;
  }
  // Slip numbers stay text from form to table, which keeps their leading zeros. Each may be empty
  // or hold up to 17 digits; the pairs tie each value to the field named in its refusal. Later
  // steps count on digits only, since maiorEmDigitos compares the current number by them.
  for (const auto& [nn, campo] : {std::pair{&v.nossoNumeroInicial, "EditInicial"}, {&v.nossoNumeroAtual, "EditAtual"},
                                  {&v.nossoNumeroFinal, "EditFinal"}})
    if (!soDigitos(*nn) || nn->size() > 17) {
      recusa = RecusaConvenio{"Nosso numero inválido, tente novamente.", campo};
      return std::nullopt;
    }
  // A name the component does not list is stored as NULL instead of being refused. The agreement
  // can thus be saved incomplete, and BoletoPassaDadosCedente names the unfilled column when it is
  // used.
  const auto lista = [](const std::string& coluna, const std::string& nome) {
    const auto& n = NomesDaColuna(coluna);
    return std::find(n.begin(), n.end(), nome) == n.end() ? db::Param(nullptr) : db::Param(nome);
  };
  const std::string doc = lib::RemoveMascara(v.cpfCnpj);
  // Each key is "p" plus the column name, because the SQL below derives its placeholders from
  // `colunas`. Fixed choices such as Sexo, Ambiente and Pix become NULL when the value is not one
  // of the listed ones. `Pessoa` is not typed but follows from the document's length: 11 gives
  // "F", 14 gives "J", empty gives NULL. The current slip number is missing here because it is
  // settled only once the row is locked.
  db::Params p{{"pNome", textoOuNulo(v.nome)},
               {"pNomeFantasia", textoOuNulo(v.nomeFantasia)},
               {"pEndereco", textoOuNulo(v.endereco)},
               {"pNumero", textoOuNulo(v.numero)},
               {"pComplemento", textoOuNulo(v.complemento.substr(0, 10))},
               {"pBairro", textoOuNulo(v.bairro)},
               {"pCidade", textoOuNulo(v.cidade)},
               {"pEstado", textoOuNulo(v.estado)},
               {"pCep", textoOuNulo(lib::RemoveMascara(v.cep))},
               {"pCodigoMunicipio", textoOuNulo(v.codigoMunicipio)},
               {"pCpfCnpj", textoOuNulo(doc)},
               {"pRgInscEst", textoOuNulo(v.rgInscEst)},
               {"pDataNascimento", rtl::parseIsoDate(v.dataNascimento)},
               {"pSexo", v.sexo == "M" || v.sexo == "F" || v.sexo == "O" ? db::Param(v.sexo) : db::Param(nullptr)},
               {"pPessoa", doc.size() == 11 ? db::Param(std::string("F"))
                           : doc.size() == 14 ? db::Param(std::string("J"))
                                              : db::Param(nullptr)},
               {"pBanco", v.banco > 0 ? db::Param(v.banco) : db::Param(nullptr)},
               {"pAgencia", textoOuNulo(v.agencia)},
               {"pAgenciaDigito", textoOuNulo(v.agenciaDigito)},
               {"pConta", textoOuNulo(v.conta)},
               {"pContaDigito", textoOuNulo(v.contaDigito)},
               {"pTipoCobranca", lista("TipoCobranca", v.tipoCobranca)},
               {"pTipoCarteira", lista("TipoCarteira", v.tipoCarteira)},
               {"pCarteira", textoOuNulo(v.carteira)},
               {"pVariacao", textoOuNulo(v.variacao)},
               {"pConvenio", textoOuNulo(v.convenio)},
               {"pTipoEmissao", lista("TipoEmissao", v.tipoEmissao)},
               {"pCaracteristica", lista("Caracteristica", v.caracteristica)},
               {"pNossoNumeroInicial", textoOuNulo(v.nossoNumeroInicial)},
               {"pNossoNumeroFinal", textoOuNulo(v.nossoNumeroFinal)},
               {"pMulta", multa ? db::Param(multa->sql()) : db::Param(nullptr)},
               {"pJuros", juros ? db::Param(juros->sql()) : db::Param(nullptr)},
               {"pDiasProtesto", v.diasProtesto.empty() ? db::Param(nullptr) : db::Param(std::stoll(v.diasProtesto))},
               {"pTipoImpressao", lista("TipoImpressao", v.tipoImpressao)},
               {"pLeiaute", lista("Leiaute", v.leiaute)},
               {"pCaminhoRemessa", textoOuNulo(v.caminhoRemessa)},
               {"pCaminhoRetorno", textoOuNulo(v.caminhoRetorno)},
               {"pAmbiente", v.ambiente == "HOMOLOGACAO" || v.ambiente == "PRODUCAO" ? db::Param(v.ambiente)
                                                                                     : db::Param(nullptr)},
               {"pFormaRegistrar", v.formaRegistrar == "Remessa" || v.formaRegistrar == "OnLine"
                                       ? db::Param(v.formaRegistrar)
                                       : db::Param(nullptr)},
               {"pPix", v.pix == "SIM" || v.pix == "NAO" ? db::Param(v.pix) : db::Param(nullptr)},
               {"pScope", textoOuNulo(v.scope.substr(0, 60))},
               {"pKeyUser", sela(v.keyUser)},
               {"pClientID", sela(v.clientId)},
               {"pClientSecret", sela(v.clientSecret)},
               {"pParametrosBancos", textoOuNulo(rtl::Trim(v.parametrosBancos))},
               {"pCertificado", textoOuNulo(rtl::Trim(v.certificado))},
               {"pChavePrivada", sela(rtl::Trim(v.chavePrivada))},
               {"pAtivo", v.ativo ? db::Param(nullptr) : db::Param(std::string("N"))}};
  // One list feeds both the INSERT and the UPDATE. Names must be separated by exactly a comma and
  // one blank, as the loops below step over two characters, and each needs its "p" parameter.
  // `DataCadastro` and `NumeroRemessa` are left out on purpose of an edit: saving changes neither
  // the registration date nor the remittance count.
  const char* colunas =
      "Nome, NomeFantasia, Endereco, Numero, Complemento, Bairro, Cidade, Estado, Cep, CodigoMunicipio, CpfCnpj, "
      "RgInscEst, DataNascimento, Sexo, Pessoa, Banco, Agencia, AgenciaDigito, Conta, ContaDigito, TipoCobranca, "
      "TipoCarteira, Carteira, Variacao, Convenio, TipoEmissao, Caracteristica, NossoNumeroInicial, NossoNumeroAtual, "
      "NossoNumeroFinal, Multa, Juros, DiasProtesto, TipoImpressao, Leiaute, CaminhoRemessa, CaminhoRetorno, Ambiente, "
      "FormaRegistrar, Pix, Scope, KeyUser, ClientID, ClientSecret, ParametrosBancos, Certificado, ChavePrivada, Ativo";
  // The locked read and the write share one transaction, so the number cannot move between
  // comparing and storing it. Callers with a transaction open keep the lock until they end theirs.
  return transacao(c, [&]() -> std::optional<std::int64_t> {
    std::string atual = v.nossoNumeroAtual;
    if (!inserindo) {
      // The stored current number may have moved on since the row was loaded: a lower
      // one typed (or the one loaded) never takes it back.
      const auto r = c.query("SELECT NossoNumeroAtual FROM tconveniobancario WHERE Controle = :pC FOR UPDATE",
                             {{"pC", controle}});
      // Without this test an edit of a row deleted meanwhile would update nothing and still look
      // saved.
      if (r.empty()) throw db::Error("O Registro que você selecionou não existe no Banco de Dados.");
      const std::string guardado = r[0]["NossoNumeroAtual"].asString();
      // With "000150" stored and "120" typed, "000150" is kept; with "200" typed, "200" is stored.
      // A stored text that is not all digits cannot be compared and gives way to the typed one.
      if (soDigitos(guardado) && maiorEmDigitos(guardado, atual)) atual = guardado;
    }
    p.set("pNossoNumeroAtual", textoOuNulo(atual));
    if (inserindo) {
      // A blank number goes in as NULL so that the system assigns one, as the refusal text in
      // ConfereConvenio tells the user.
      p.set("pControle", v.controle.empty() ? db::Param(nullptr) : db::Param(std::stoll(v.controle)));
      p.set("pDataCadastro", rtl::parseIsoDate(hoje));
      std::string valores;
      // Cuts the column list into placeholders: "Nome, NomeFantasia" gives ", :pNome,
      // :pNomeFantasia". The leading comma is wanted, because the text follows ":pDataCadastro".
      // After the last name `fim` rests on the terminator, which ends the loop.
      for (const char* k = colunas; *k;) {
        const char* fim = k;
        while (*fim && *fim != ',') ++fim;
        valores += ", :p" + std::string(k, fim);
        k = *fim ? fim + 2 : fim;
      }
      const auto e = c.execute(std::string("INSERT INTO tconveniobancario (Controle, DataCadastro, ") + colunas +
                                   ") VALUES (:pControle, :pDataCadastro" + valores + ")",
                               p);
      return static_cast<std::int64_t>(e.lastInsertId);
    }
    std::string sets;
    // The same walk for an update: "Nome, NomeFantasia" becomes "Nome = :pNome, NomeFantasia =
    // :pNomeFantasia", with no comma before the first.
    for (const char* k = colunas; *k;) {
      const char* fim = k;
      while (*fim && *fim != ',') ++fim;
      const std::string n(k, fim);
      sets += (sets.empty() ? "" : ", ") + n + " = :p" + n;
      k = *fim ? fim + 2 : fim;
    }
    p.set("pC", controle);
    c.execute("UPDATE tconveniobancario SET " + sets + " WHERE Controle = :pC", p);
    // The affected row count is not consulted, since the locked read above has already shown that
    // the row exists.
    return controle;
  });
}

// An agreement is in use once a receivable in `tcontasr` points to it; one such row is enough, so
// the query stops there.
bool ConvenioEmUso(db::Connection& c, std::int64_t controle) {
  return !c.query("SELECT 1 FROM tcontasr WHERE ConvenioBancario = :pC LIMIT 1", {{"pC", controle}}).empty();
}

// Deletes without asking ConvenioEmUso, so a caller that must keep agreements with receivables
// asks it first. False means no row had that number.
bool ExcluiConvenio(db::Connection& c, std::int64_t controle) {
  return c.execute("DELETE FROM tconveniobancario WHERE Controle = :pC", {{"pC", controle}}).affectedRows > 0;
}

// Searches the agreements in one of two ways: by birthday, where `de` and `ate` are "MM-DD" texts
// and `campo` and `texto` are ignored, or by text in one column or in all seven. Gender and person
// type narrow either search, and values other than the known letters mean no filter. The birthday
// range has to lie within one year, with `de` not after `ate`.
db::Result ConsultaConvenios(db::Connection& c, int campo, const std::string& texto, const std::string& pessoa,
                             const std::string& genero, bool aniversariantes, const std::string& de,
                             const std::string& ate) {
  std::string sufixo;
  db::Params p;
  if (genero == "M" || genero == "F" || genero == "O") {
    sufixo += " AND tconveniobancario.Sexo = :pSexo";
    p.set("pSexo", genero);
  }
  if (pessoa == "F" || pessoa == "J") {
    sufixo += " AND tconveniobancario.Pessoa = :pPessoa";
    p.set("pPessoa", pessoa);
  }
  // The empty first entry makes the index equal to `campo`, 1 to 7. Column names enter the SQL
  // only from this list, while the typed text is bound as a parameter.
  static const char* const campos[] = {"",
                                       "tconveniobancario.Controle",
                                       "tconveniobancario.Nome",
                                       "tconveniobancario.NomeFantasia",
                                       "tconveniobancario.CpfCnpj",
                                       "tconveniobancario.RgInscEst",
                                       "tbancos.NOME",
                                       "tconveniobancario.Convenio"};
  std::string onde, ordem = "tconveniobancario.Nome";
  if (aniversariantes) {
    onde = "DATE_FORMAT(tconveniobancario.DataNascimento, '%m-%d') BETWEEN :pDe AND :pAte" + sufixo;
    p.set("pDe", de);
    p.set("pAte", ate);
  } else {
    p.set("pT", lib::PadraoContem(texto));
    if (campo <= 0 || campo > 7) {
      // The filters are repeated inside each pair of parentheses so that they hold for each
      // alternative: (Nome LIKE :pT AND Sexo = :pSexo) OR (Controle LIKE :pT AND Sexo = :pSexo),
      // and so on. Added once at the end without outer parentheses, they would bind to the last
      // alternative alone.
      for (int i : {2, 1, 3, 4, 5, 6, 7})
        onde += std::string(onde.empty() ? "(" : " OR (") + campos[i] + " LIKE :pT" + sufixo + ")";
    } else {
      onde = std::string(campos[campo]) + " LIKE :pT" + sufixo;
      // A search in one column is sorted by that column; the other searches are sorted by name.
      ordem = campos[campo];
    }
  }
  // The left join keeps agreements whose bank is not set or not in `tbancos`; their bank columns
  // come back NULL.
  return c.query(
      "SELECT tconveniobancario.Controle, tconveniobancario.Nome, tconveniobancario.NomeFantasia, "
      "tconveniobancario.Banco, tconveniobancario.TipoCarteira, tconveniobancario.Carteira, "
      "tconveniobancario.Variacao, tconveniobancario.Convenio, tconveniobancario.TipoEmissao, "
      "tconveniobancario.TipoImpressao, tconveniobancario.Ativo, tconveniobancario.Leiaute, "
      "tconveniobancario.DataCadastro, tconveniobancario.Caracteristica, tbancos.CODIGO, tbancos.NOME AS NomeBanco "
      "FROM tconveniobancario LEFT JOIN tbancos ON tconveniobancario.Banco = tbancos.CODIGO WHERE " +
          onde + " ORDER BY " + ordem,
      p);
}

// Hands out the next remittance number and stores it at once. FOR UPDATE makes a second caller
// wait for the first one's transaction, so two remittances do not get the same number. A NULL
// count is taken as 0, so the first number is 1. Within a caller's transaction the increase stands
// or falls with it.
int ProximaRemessa(db::Connection& c, std::int64_t convenio) {
  return transacao(c, [&] {
    const auto r = c.query("SELECT NumeroRemessa FROM tconveniobancario WHERE Controle = :pC FOR UPDATE",
                           {{"pC", convenio}});
    if (r.empty()) throw std::runtime_error("Convenio bancario não encontrado no cadastro.");
    const int n = static_cast<int>(r[0]["NumeroRemessa"].asInt(0)) + 1;
    c.execute("UPDATE tconveniobancario SET NumeroRemessa = :pN WHERE Controle = :pC",
              {{"pN", std::int64_t{n}}, {"pC", convenio}});
    return n;
  });
}

namespace {
// The component's design values: a load starts from them, so nothing of the agreement
// loaded before (its bank, layouts, folders, credentials) stays behind.
void valoresIniciais(TRUDaBoleto& b, TRUDaBoletoFCClass* fc) {
  // Runs before the agreement is even read, so a load that is refused also leaves the component
  // without the former bank and credentials.
  b.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobNenhum);
  b.LayoutRemessa = TRUDaLayoutRemessa::c240;
  b.DirArqRemessa.clear();
  b.DirArqRetorno.clear();
  if (fc) fc->LayOut = TRUDaBolLayOut::lPadrao;
  TRUDaCedente& ced = b.Cedente();
  ced.CaracTitulo = TRUDaCaracTitulo::tcSimples;
  ced.ResponEmissao = TRUDaResponEmissao::tbCliEmite;
  ced.TipoCarteira = TRUDaTipoCarteira::tctSimples;
  ced.CedenteWS.ClientID.clear();
  ced.CedenteWS.ClientSecret.clear();
  ced.CedenteWS.Scope.clear();
  ced.CedenteWS.KeyUser.clear();
  ced.CedenteWS.IndicadorPix = false;
  TRUDaWebService& ws = b.Configuracoes().WebService;
  ws.ParametrosBancos.clear();
  ws.SetCertificado({});
  ws.SetChavePrivada({});
}

// Builds the three-part text for an unexpected exception; `acao` completes the phrase "Tentativa
// de" and the exception's own message goes in the middle.
std::string falha(const char* acao, const std::exception& e) {
  return std::string("Ação: Tentativa de ") + acao + ".\r\rErro: " + e.what() +
         "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
}
}  // namespace

// Fills the component from one agreement: reset, read, check that the choices are known, then
// copy. A refusal in the checks returns before copying and leaves the reset values in place. A
// missing folder is milder: the message is kept in `res` while the remaining fields are still
// filled. `fc` may be null, in which case the print layout is checked but not applied.
Resultado BoletoPassaDadosCedente(db::Connection& c, TRUDaBoleto& b, TRUDaBoletoFCClass* fc, std::int64_t controle,
                                  const std::string& caminhoPadrao, const std::string& telefoneEmpresa) {
  Resultado res;
  try {
    valoresIniciais(b, fc);
    const auto k = LeConvenio(c, controle);
    if (!k) return {false, "Convenio bancario não encontrado no cadastro."};
    const auto fr = c.query("SELECT FormaRegistrar FROM tconveniobancario WHERE Controle = :pC", {{"pC", controle}});
    // Read separately from LeConvenio, which hands the column over as text, so that NULL is
    // recognised directly as not chosen.
    if (fr.empty() || fr[0]["FormaRegistrar"].isNull())
      return {false, "Forma de registrar no cadastro de convenio bancario indefinida."};
    // A stored name the component does not know, or none, would leave a value the
    // agreement did not choose (a slip of another bank or layout): refused, naming its
    // column.
    const auto desconhecido = [](const std::string& nome, auto modelo, const char* coluna) -> std::optional<std::string> {
      // `modelo` serves only to tell which enum to search; its value is not used. An empty name
      // and an unknown one get different messages, because the first needs filling in and the
      // second correcting.
      if (EnumFromName<decltype(modelo)>(nome)) return std::nullopt;
      if (nome.empty())
        return std::string("A coluna ") + coluna +
               " do convenio bancario não foi preenchida; corrija o cadastro do convenio bancario.";
      return std::string("O valor \"") + nome + "\" da coluna " + coluna +
             " do convenio bancario não é reconhecido; corrija o cadastro do convenio bancario.";
    };
    // All six columns are tested before the first is copied, so a bad name does not leave the
    // component half filled. When several are bad, the first in this order is reported.
    for (const auto& recusa :
         {desconhecido(k->tipoImpressao, TRUDaBolLayOut{}, "TipoImpressao"),
          desconhecido(k->tipoCobranca, TRUDaTipoCobranca{}, "TipoCobranca"),
          desconhecido(k->caracteristica, TRUDaCaracTitulo{}, "Caracteristica"),
          desconhecido(k->tipoEmissao, TRUDaResponEmissao{}, "TipoEmissao"),
          desconhecido(k->tipoCarteira, TRUDaTipoCarteira{}, "TipoCarteira"),
          desconhecido(k->leiaute, TRUDaLayoutRemessa{}, "Leiaute")})
      if (recusa) return {false, *recusa};
    if (fc) escolhe(k->tipoImpressao, fc->LayOut);
    if (auto t = EnumFromName<TRUDaTipoCobranca>(k->tipoCobranca)) b.Banco().SetTipoCobranca(*t);
    TRUDaCedente& ced = b.Cedente();
    // The person type first: the document is read as a CPF or a CNPJ by it.
    const auto pe = c.query("SELECT Pessoa FROM tconveniobancario WHERE Controle = :pC", {{"pC", controle}});
    // Only "J" makes a company; "F", NULL or any other content is treated as a natural person.
    ced.TipoInscricao = !pe.empty() && pe[0]["Pessoa"].asString() == "J" ? TRUDaPessoaCedente::pJuridica
                                                                          : TRUDaPessoaCedente::pFisica;
    ced.SetAgencia(k->agencia);
    ced.AgenciaDigito = k->agenciaDigito;
    ced.Bairro = k->bairro;
    escolhe(k->caracteristica, ced.CaracTitulo);
    ced.CEP = k->cep;
    ced.SetCNPJCPF(k->cpfCnpj);
    // Joins account and check digit with a hyphen: account "12345" with digit "6" gives "12345-6".
    ced.CodigoCedente = k->conta + "-" + k->contaDigito;
    ced.Complemento = k->complemento;
    ced.SetConta(k->conta);
    ced.ContaDigito = k->contaDigito;
    ced.Convenio = k->convenio;
    ced.Modalidade = k->variacao;
    ced.Logradouro = k->endereco;
    ced.Nome = k->nome;
    ced.NumeroRes = k->numero;
    ced.Cidade = k->cidade;
    escolhe(k->tipoEmissao, ced.ResponEmissao);
    ced.Telefone = lib::MascaraTelefone(telefoneEmpresa);
    escolhe(k->tipoCarteira, ced.TipoCarteira);
    ced.UF = k->estado;
    // The error_code form of is_directory answers false for a path that cannot be examined, where
    // the other form would throw and end the load. The folder then stays empty from the reset.
    std::error_code ec;
    if (!k->caminhoRemessa.empty() && std::filesystem::is_directory(k->caminhoRemessa, ec))
      b.DirArqRemessa = k->caminhoRemessa;
    else
      res = {false, "Caminho do arquivo de remessa não encontrado."};
    // If both folders are missing, this message replaces the one about the remittance folder, as
    // `res` holds a single text.
    if (!k->caminhoRetorno.empty() && std::filesystem::is_directory(k->caminhoRetorno, ec))
      b.DirArqRetorno = k->caminhoRetorno;
    else
      res = {false, "Caminho do arquivo de retorno não encontrado."};
    escolhe(k->leiaute, b.LayoutRemessa);
    ced.CedenteWS.ClientID = k->clientId;
    ced.CedenteWS.ClientSecret = k->clientSecret;
    ced.CedenteWS.Scope = k->scope;
    ced.CedenteWS.KeyUser = k->keyUser;
    // Only the exact text "SIM" turns Pix on; "NAO" and an unfilled column leave it off.
    ced.CedenteWS.IndicadorPix = k->pix == "SIM";
    TRUDaWebService& ws = b.Configuracoes().WebService;
    ws.ParametrosBancos = LeParametrosBancos(k->parametrosBancos);
    ws.SetCertificado(k->certificado);
    ws.SetChavePrivada(k->chavePrivada);
    // Anything but "PRODUCAO", an unfilled column included, selects the test environment, so real
    // slips need an explicit choice. The web service setting and `Homologacao` are both derived
    // from this one flag and have to agree.
    const bool producao = k->ambiente == "PRODUCAO";
    b.Configuracoes().WebService.Ambiente = producao ? TfscTipoAmbiente::taProducao : TfscTipoAmbiente::taHomologacao;
    b.Homologacao = !producao;
    b.Configuracoes().Arquivos.LogRegistro = true;
    // The registration logs go to a "Boleto" folder below the given path: "/dados" gives
    // "/dados/Boleto".
    b.Configuracoes().Arquivos.PathGravarRegistro = (std::filesystem::path(caminhoPadrao) / "Boleto").string();
  } catch (const std::exception& e) {
    return {false, falha("Boleto Passa Dados Cedente", e)};
  }
  return res;
}

// Checks that a customer's record is complete enough for a slip and answers the first problem
// found, in the order of the tests. The default Resultado at the end means that nothing was
// refused.
Resultado BoletoConfereDadosCliente(db::Connection& c, std::int64_t cliente) {
  try {
    const auto r = c.query("SELECT Nome, CpfCnpj, Cep, Endereco, Numero, Bairro, Cidade, Estado FROM tcli WHERE "
                           "Controle = :pC",
                           {{"pC", cliente}});
    if (r.empty()) return {false, "Cliente não encontrado no cadastro."};
    const auto s = [&](const char* n) { return r[0][n].asString(); };
    // Lengths in characters, as typed: "Zé" is two.
    const auto tam = [&](const char* n) { return rtl::Utf8Length(s(n)); };
    if (tam("Nome") < 3) return {false, "Nome ou Razão Social do cliente deve conter no minimo 3 digitos."};
    const std::string d = lib::RemoveMascara(s("CpfCnpj"));
    if (d.size() == 11 && !lib::ValidaCPF(d)) return {false, "CPF inválido, corrija no cadastro do cliente."};
    if (d.size() == 14 && !lib::ValidaCNPJ(d)) return {false, "CNPJ inválido, corrija no cadastro do cliente."};
    // Unlike in ConfereDocumentoConvenio, an empty document is refused here, because its length is
    // neither 11 nor 14.
    if (d.size() != 11 && d.size() != 14) return {false, "CPF ou CNPJ inválido, corrija no cadastro do cliente."};
    // The stored text is measured with any mask still on it: "01310100" passes, while "01310-100"
    // has nine characters and is refused.
    if (tam("Cep") != 8) return {false, "Cep inválido, corrija no cadastro do cliente."};
    if (tam("Endereco") < 5) return {false, "Endereco inválido, corrija no cadastro do cliente."};
    if (s("Numero").empty()) return {false, "Numero inválido, corrija no cadastro do cliente."};
    if (s("Bairro").empty()) return {false, "Bairro inválido, corrija no cadastro do cliente."};
    if (s("Cidade").empty()) return {false, "Cidade inválido, corrija no cadastro do cliente."};
    if (tam("Estado") != 2) return {false, "Estado inválido, corrija no cadastro do cliente."};
  } catch (const std::exception& e) {
    return {false, falha("Boleto Confere Dados Cliente", e)};
  }
  return {};
}

// Checks a receivable before a slip is issued for it. Dates are compared as text, which works
// because year-month-day sorts in date order, so `hoje` must come in that form. An issue date
// equal to today or to the due date passes.
Resultado BoletoConfereDadosContaReceber(db::Connection& c, std::int64_t receber, const std::string& hoje) {
  try {
    const auto r = c.query("SELECT Emissao, Vencimento, Total FROM tcontasr WHERE Controle = :pC", {{"pC", receber}});
    if (r.empty()) return {false, "Conta a Receber não encontrada no lancamento."};
    const std::string emissao = r[0]["Emissao"].asString();
    if (emissao > hoje) return {false, "Data de emissão não pode ser maior que a data atual."};
    if (emissao > r[0]["Vencimento"].asString())
      return {false, "Data de emissão não pode ser maior que a data de vencimento."};
    // Raw 10000 is the 1,00 of the message, so raw units are ten-thousandths; exactly 1,00 is
    // accepted and 0,99 (raw 9900) is refused.
    if (r[0]["Total"].asDecimal() < rtl::Decimal::fromRaw(10000))
      return {false, "Valor minimo para emissão de boleto é 1,00."};
    // The lock is looked up only where the table has its `Edit` column. "A" means another user is
    // changing the receivable and "E" that one is deleting it; other answers let the slip go
    // ahead.
    if (schema::columnExists(c, "tcontasr", "Edit")) {
      const std::string lock = lib::ConsultaBloqueioDocumento(c, "ContaR", std::to_string(receber));
      if (lock == "A") return {false, "Este Lacamento de Contas a Receber esta sendo alterado por outro usuario."};
      if (lock == "E") return {false, "Este Lacamento de Contas a Receber esta sendo excluido por outro usuario."};
    }
  } catch (const std::exception& e) {
    return {false, falha("Boleto Confere Dados Conta a Receber", e)};
  }
  return {};
}

}  // namespace boletos
