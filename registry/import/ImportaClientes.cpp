/*
 * Turns tables already read from two other systems into customers and vehicles. Each importer
 * walks its table row by row, skips rows it cannot use or finds already registered, inserts the
 * rest, and passes the new key to a FilaNuvem that is flushed when the walk closes. A row whose
 * write fails is passed over and the walk goes on. FaqSystem customers keep their old code as key,
 * and the plates find their owner by that code, so the customers must be imported before the
 * plates.
 */
#include "registry/import/ImportaClientes.h"

#include "lib/FilaExportacao.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/db/db.h"
#include "registry/import/FilaNuvem.h"
#include "registry/import/Valores.h"
#include "platform/ui/messages.h"

namespace importacao {


// The exact name is the only duplicate test: a second customer with the same name is not inserted,
// even with another document.
ResultadoImportacao ImportaClientesNetPlus(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  FilaNuvem fila(c, "tcli", r.tarefas);
  PercorreTabela(c, t, "CLI_NOME", progresso, [&](const std::vector<std::string>& reg, const std::string& nome) {
    if (nome.empty()) return;
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    const std::string doc = lib::RemoveMascara(v("CLI_CGC"));
    // Obs is written for each customer with all four labels, even when the phones behind them are
    // empty. Cep is cut to eight characters after the mask is removed, so that punctuation does
    // not use up the width.
    const Colunas col = {{"DataCadastro", DataOuNula(t.data(reg, "CLI_CAD"))},
                         {"CpfCnpj", TextoOuNulo(doc)},
                         {"RgInscEst", TextoOuNulo(lib::RemoveMascara(v("CLI_IE")))},
                         {"Nome", nome},
                         {"DataNascimento", DataOuNula(t.data(reg, "CLI_ANIV"))},
                         {"Cep", TextoOuNulo(lib::RemoveMascara(v("CLI_CEP")).substr(0, 8))},
                         {"Endereco", TextoOuNulo(v("CLI_END"))},
                         {"Bairro", TextoOuNulo(v("CLI_BAIR"))},
                         {"Cidade", TextoOuNulo(v("CLI_CID"))},
                         {"Estado", TextoOuNulo(v("CLI_EST"))},
                         {"Obs", "Tel 1: " + v("CLI_TEL1") + " | Tel 2:" + v("CLI_TEL2") + " | Tel 3: " +
                                     v("CLI_TEL3") + " | Int: " + v("CLI_INTE")},
                         {"Pessoa", PessoaDe(doc)}};
    // `id` is declared outside the lambda because it has to outlive it. It stays empty both when
    // the write fails and when the customer already exists, and either way the row is not queued.
    std::optional<std::uint64_t> id;
    if (!GravaLinha("inserir cadastro de cliente",
                    [&] { id = InsereSeAusente(c, "tcli", col, "Nome = :eNome", {{"eNome", nome}}); }) ||
        !id)
      return;
    fila.acrescenta(static_cast<std::int64_t>(*id));
    ++r.importados;
  }, [&] { fila.conclui(); });
  return r;
}

ResultadoImportacao ImportaClientesFaqSystem(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  FilaNuvem fila(c, "tcli", r.tarefas);
  PercorreTabela(c, t, "NOM", progresso, [&](const std::vector<std::string>& reg, const std::string& nome) {
    if (nome.empty()) return;
    // COD becomes the primary key, so a row whose code is missing, not a number (read as 0) or
    // negative is skipped.
    const std::int64_t codigo = rtl::StrToInt64Def(t.texto(reg, "COD"), 0);
    if (codigo <= 0) return;
    // The fallback is chosen after the mask is removed, so a first field holding nothing but
    // punctuation gives way to the second.
    const auto primeiro = [&](const char* a, const char* b) {
      const std::string x = lib::RemoveMascara(t.texto(reg, a));
      return x.empty() ? lib::RemoveMascara(t.texto(reg, b)) : x;
    };
    const std::string doc = primeiro("CGC", "CPF"), ie = primeiro("IE", "RG");
    std::string obs, email, email2;
    // Text that is not a valid address is kept in Obs under its field name: an EMAIL of "nao tem"
    // adds " EMAIL: nao tem".
    for (const auto& [campo, destino] : {std::pair<const char*, std::string*>{"EMAIL", &email}, {"MSN", &email2}}) {
      const std::string v = t.texto(reg, campo);
      if (v.empty()) continue;
      if (lib::ValidaEmail(v))
        *destino = v;
      else
        obs += std::string(" ") + campo + ": " + v;
    }
    std::string fone[2], celular[2];
    // The digit count picks the column: 10 go to Telefone, 11 to Celular, and any other count
    // fills neither. `i` keeps TEL1 and TEL2 in separate slots.
    const auto classifica = [&](const std::string& v, int i) {
      const std::string d = lib::ExtraiNumeros(v);
      if (d.size() == 10) fone[i] = d;
      if (d.size() == 11) celular[i] = d;
    };
    classifica(t.texto(reg, "TEL1"), 0);
    classifica(t.texto(reg, "TEL2"), 1);
    const std::string cel = t.texto(reg, "CEL"), celDigitos = lib::ExtraiNumeros(cel);
    // CEL takes the first slot of its length that TEL1 and TEL2 left free, so it must come after
    // both. With 11 digits in TEL1 and 10 in TEL2, an 11-digit CEL lands in Celular2; if both
    // mobile slots were taken it would go to Obs as read.
    std::string* livres10[] = {&fone[0], &fone[1]};
    std::string* livres11[] = {&celular[0], &celular[1]};
    if (celDigitos.size() == 10 || celDigitos.size() == 11) {
      bool posto = false;
      for (std::string* d : celDigitos.size() == 10 ? livres10 : livres11)
        if (!posto && d->empty()) {
          *d = celDigitos;
          posto = true;
        }
      if (!posto) obs += " CEL: " + cel;
    }
    const Colunas col = {{"Controle", codigo},
                         {"DataCadastro", DataOuNula(t.data(reg, "DATA"))},
                         {"CpfCnpj", TextoOuNulo(doc)},
                         {"RgInscEst", TextoOuNulo(ie)},
                         {"Nome", nome},
                         {"NomeFantasia", TextoOuNulo(t.texto(reg, "EST"))},
                         {"DataNascimento", DataOuNula(t.data(reg, "DATANASC"))},
                         {"Cep", TextoOuNulo(lib::RemoveMascara(t.texto(reg, "CEP")).substr(0, 8))},
                         {"Endereco", TextoOuNulo(t.texto(reg, "RUA"))},
                         {"Complemento", TextoOuNulo(t.texto(reg, "CPL"))},
                         {"Bairro", TextoOuNulo(t.texto(reg, "BAI"))},
                         {"Cidade", TextoOuNulo(t.texto(reg, "CID"))},
                         {"Estado", TextoOuNulo(t.texto(reg, "UF"))},
                         {"Email", TextoOuNulo(email)},
                         {"Email2", TextoOuNulo(email2)},
                         {"Telefone", TextoOuNulo(fone[0])},
                         {"Celular", TextoOuNulo(celular[0])},
                         {"Telefone2", TextoOuNulo(fone[1])},
                         {"Celular2", TextoOuNulo(celular[1])},
                         {"Obs", obs},
                         {"Pessoa", PessoaDe(doc)}};
    std::optional<std::uint64_t> id;
    // Only the key decides here, not the name: running the import again adds just the codes still
    // absent, and two customers with the same name both go in.
    if (!GravaLinha("inserir cadastro de cliente",
                    [&] { id = InsereSeAusente(c, "tcli", col, "Controle = :eC", {{"eC", codigo}}); }) ||
        !id)
      return;
    // The key is the code just written, so `id` serves only to tell that a row went in.
    fila.acrescenta(codigo);
    ++r.importados;
  }, [&] { fila.conclui(); });
  return r;
}

ResultadoPlacas ImportaPlacasFaqSystem(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoPlacas r;
  FilaNuvem fila(c, "tveic", r.tarefas);
  PercorreTabela(c, t, "PLACA", progresso, [&](const std::vector<std::string>& reg, const std::string& bruta) {
    if (rtl::Utf8Length(bruta) != 7) return;
    // "ABC1234" becomes "ABC-1234", the form used for the lookup, the insert and the report of
    // plates without an owner.
    const std::string placa = bruta.substr(0, 3) + "-" + bruta.substr(3, 4);
    // Checked before the owner, so a plate already registered is not reported in semCliente.
    if (!c.query("SELECT Controle FROM tveic WHERE Placa = :pP LIMIT 1", {{"pP", placa}}).empty()) return;
    const std::int64_t cliente = rtl::StrToInt64Def(t.texto(reg, "CODCLI"), 0);
    // A code that is zero, negative or unreadable is settled without a query; otherwise the
    // customer must already be in tcli.
    if (cliente <= 0 || c.query("SELECT Controle FROM tcli WHERE Controle = :pC", {{"pC", cliente}}).empty()) {
      r.semCliente.push_back(placa);
      return;
    }
    const std::string obs = "Mar: " + t.texto(reg, "MARCA") + " Mod: " + t.texto(reg, "MODELO") + " Ren: " +
                            t.texto(reg, "RENAVAN") + " Cha: " + t.texto(reg, "CHASSI") + " Cor: " +
                            t.texto(reg, "COR") + " Fab: " + t.texto(reg, "ANOFAB") + " Mod: " +
                            t.texto(reg, "ANOMOD") + " Eixo: " + t.texto(reg, "EIXO");
    std::uint64_t id = 0;
    if (!GravaLinha("inserir cadastro de placa", [&] {
          id = c.execute("INSERT INTO tveic (Cliente, Placa, Obs) VALUES (:pC, :pP, :pO)",
                         {{"pC", cliente}, {"pP", placa}, {"pO", obs}})
                   .lastInsertId;
        }))
      return;
    // Unlike the customers, a vehicle gets its key from the database, so lastInsertId is what is
    // queued.
    fila.acrescenta(static_cast<std::int64_t>(id));
    ++r.importados;
  }, [&] { fila.conclui(); });
  return r;
}

}  // namespace importacao
