/*
 * Moves complementary notes between a company's database and a branch's: one pass copies the notes
 * waiting to be sent, a second sends the fiscal file that follows them, and acceptance applies a
 * received note's stock and cost. Both sending passes handle each note alone: they connect to its
 * branch, commit there first and only then change the local state, so an interrupted run can be
 * repeated. tcompl.Compartilhada is the state that links the three steps, and tcomplcompartilhada
 * pairs a note's number on one side with its number on the other.
 */
#include "finance/compl/CompartilhaCompl.h"

#include <stdexcept>

#include "company/Filiais.h"
#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "platform/db/db.h"

namespace complementar {

using rtl::Decimal;

namespace {

// The callback is optional: calling an empty std::function would throw std::bad_function_call, so
// an absent one is skipped here instead of at each call.
void diz(const Progresso& p, const std::string& texto) {
  if (p) p(texto);
}

// Carries a field read on one connection into a statement on another, as text. NULL is kept as
// NULL, so an absent value does not turn into an empty string in the branch.
db::Param copia(const db::Field& f) { return f.isNull() ? db::Param(nullptr) : db::Param(f.asString()); }

// The branch whose tfilial CpfCnpj is the recipient's, read by the branches' rule (the
// password opened).
std::optional<filiais::Filial> filialDoDestinatario(db::Connection& c, std::int64_t destinatario) {
  // Both documents are reduced to digits before they are compared, so "12.345.678/0001-90" on one
  // side matches "12345678000190" on the other.
  const auto r = c.query("SELECT CpfCnpj FROM tforn WHERE Controle = :pC", {{"pC", destinatario}});
  if (r.empty()) return std::nullopt;
  const std::string cnpj = SoDigitos(r[0]["CpfCnpj"].asString());
  // Without this stop, a recipient with no document would match the first branch whose own
  // document is blank, and the note would go there.
  if (cnpj.empty()) return std::nullopt;
  for (auto& f : filiais::LeFiliais(c))
    if (SoDigitos(f.cpfCnpj) == cnpj) return f;
  return std::nullopt;
}

// Day, month and year, the word "as", then hour and minute, zero padded; seconds are dropped. It
// ends the text written over the log's Obs once the fiscal file has gone.
std::string dataHora(const rtl::DateTime& agora) {
  char b[40];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d as %02d:%02d", agora.date.day, agora.date.month, agora.date.year,
                agora.time.hour, agora.time.minute);
  return b;
}

// Decides whether a sent note goes to "AF" or straight to "E". A file with a blank or all-zero
// number does not count. The conditions match the query that later fetches the file; if they
// drifted apart, a note could be put in "AF" with no file that the second pass would find.
bool temArquivoFiscal(db::Connection& c, const std::string& numero) {
  return !c.query("SELECT 1 FROM tarquivofiscal WHERE DocOrigem = 'CPT' AND NumOrigem = :pN AND DocFiscal = 'NF-E' "
                  "AND CAST(NumFiscal AS UNSIGNED) > 0 LIMIT 1",
                  {{"pN", numero}})
              .empty();
}

// The copy of note `nota` in the branch, in one transaction there; answers the copy's
// number. A copy already there from an earlier send (its mark in the branch's log) is
// answered as it is.
std::string copiaNaFilial(db::Connection& local, db::Connection& f, const filiais::Filial& filial,
                          const db::Row& nota, const std::string& cnpj, const rtl::DateTime& agora,
                          const Progresso& progresso, std::string& recusa) {
  const std::string numero = nota["Numero"].asString();
  // Each return before the commit, whether for a copy already there or a refusal, leaves this
  // transaction uncommitted, so the branch keeps nothing of the attempt.
  db::Transaction t(f);
  // In the branch's log the roles are turned round: NumLocal is the branch's number and NumFilial
  // the sender's. The search therefore goes by the sender's number and mark and reads back the
  // branch's number.
  const auto marca = f.query("SELECT NumLocal FROM tcomplcompartilhada WHERE Obs = :pO AND NumFilial = :pN "
                             "ORDER BY Controle LIMIT 1 FOR UPDATE",
                             {{"pO", MarcaOrigem(cnpj)}, {"pN", numero}});
  if (!marca.empty()) return marca[0]["NumLocal"].asString();
  diz(progresso, "Consultando numeração sequencia da filial " + filial.nome);
  const std::string n = lib::RetornaNumeroSequencial(f, "tcompl", "Documento", kDocumento);
  if (n.empty()) throw db::Error("numeração da filial " + filial.nome + " indisponível");
  diz(progresso, "Consultando controle do fornecedor da filial " + filial.nome);
  // In the branch the sender is the supplier of the note, so its record is looked up by the digits
  // of its document. With duplicates the lowest Controle wins, because the rows come in that order
  // and the loop stops at the first match.
  std::int64_t fornecedor = 0;
  for (const auto& l : f.query("SELECT Controle, CpfCnpj FROM tforn WHERE CpfCnpj IS NOT NULL ORDER BY Controle"))
    if (SoDigitos(l["CpfCnpj"].asString()) == cnpj) {
      fornecedor = l["Controle"].asInt();
      break;
    }
  diz(progresso, "Consultando vendedor padrão da filial " + filial.nome);
  const std::string vendedor = lib::RetornaConfiguracao(f, "FilialCompNotaComplementarVendedorPadrao");
  // A refusal is handed back through `recusa` with an empty number, not as an exception, so the
  // caller must look at `recusa` before using the result.
  if (fornecedor < 1) {
    recusa = "O Fornecedor tem que estar cadastrado na filial destinataria.";
    return {};
  }
  // The setting is free text and std::stoll reads it below. Requiring digits alone turns a blank,
  // a name or "-1" into a clear message instead of a conversion error.
  if (vendedor.empty() || vendedor.find_first_not_of("0123456789") != std::string::npos) {
    recusa = "O Vendedor padrão tem que ser preenchido na central de configuração da filial destinataria.";
    return {};
  }
  diz(progresso, "Exportando cabecalho para filial " + filial.nome);
  // The copy is not a plain duplicate: Tipo becomes 'ENTRADA', Destinatario the sender's supplier
  // record, Vendedor the branch's default, and Data and Hora the moment of sending.
  // NaturezaOperacao and Transportadora keep the sender's key values, so those keys have to mean
  // the same in both databases. No stock moves yet; that waits for AceitaComplementar.
  f.execute("INSERT INTO tcompl (Documento, Numero, DocFiscal, NumFiscal, Tipo, NaturezaOperacao, Destinatario, Data, "
            "Hora, Total, Vendedor, Transportadora, TipoFrete, TipoVolume, QuantidadeVolume, Finalizada, Valor, "
            "Desconto, Obs, Frete, Outros, IPI, ST, Seguro, Compartilhada) VALUES ('CPT', :pN, :pDF, :pNF, 'ENTRADA', "
            ":pNat, :pDest, :pData, :pHora, :pTot, :pVend, :pTr, :pTF, :pTV, :pQV, :pFin, :pVal, :pDesc, :pObs, :pFr, "
            ":pOu, :pIPI, :pST, :pSeg, 'AA')",
            {{"pN", n},
             {"pDF", copia(nota["DocFiscal"])},
             {"pNF", copia(nota["NumFiscal"])},
             {"pNat", copia(nota["NaturezaOperacao"])},
             {"pDest", fornecedor},
             {"pData", agora.date},
             {"pHora", agora.time},
             {"pTot", copia(nota["Total"])},
             {"pVend", static_cast<std::int64_t>(std::stoll(vendedor))},
             {"pTr", copia(nota["Transportadora"])},
             {"pTF", copia(nota["TipoFrete"])},
             {"pTV", copia(nota["TipoVolume"])},
             {"pQV", copia(nota["QuantidadeVolume"])},
             {"pFin", copia(nota["Finalizada"])},
             {"pVal", copia(nota["Valor"])},
             {"pDesc", copia(nota["Desconto"])},
             {"pObs", copia(nota["Obs"])},
             {"pFr", copia(nota["Frete"])},
             {"pOu", copia(nota["Outros"])},
             {"pIPI", copia(nota["IPI"])},
             {"pST", copia(nota["ST"])},
             {"pSeg", copia(nota["Seguro"])}});
  // The items are read on the sender's connection and written on the branch's. NumMaterial travels
  // unchanged, and acceptance looks for that key in the receiving database's tproduto; a product
  // missing there holds the note back.
  for (const auto& i : local.query("SELECT Data, NumMaterial, Produto, Quantidade, Custo, Total, VlrDesconto, Grupo, "
                                   "CFOP, CST, NumItem, AliqICMSST, AliqIPI, AliqICMS FROM titemcompl WHERE Documento "
                                   "= 'CPT' AND Numero = :pN ORDER BY NumItem",
                                   {{"pN", numero}})) {
    diz(progresso, "Exportando item " + i["Produto"].asString() + " para filial " + filial.nome + " aguarde...");
    f.execute("INSERT INTO titemcompl (Documento, Numero, Data, NumMaterial, Produto, Quantidade, Custo, Total, "
              "VlrDesconto, Grupo, CFOP, CST, NumItem, AliqICMSST, AliqIPI, AliqICMS) VALUES ('CPT', :pN, :pD, :pM, "
              ":pP, :pQ, :pC, :pT, :pVD, :pG, :pCFOP, :pCST, :pI, :pA1, :pA2, :pA3)",
              {{"pN", n},
               {"pD", copia(i["Data"])},
               {"pM", copia(i["NumMaterial"])},
               {"pP", copia(i["Produto"])},
               {"pQ", copia(i["Quantidade"])},
               {"pC", copia(i["Custo"])},
               {"pT", copia(i["Total"])},
               {"pVD", copia(i["VlrDesconto"])},
               {"pG", copia(i["Grupo"])},
               {"pCFOP", copia(i["CFOP"])},
               {"pCST", copia(i["CST"])},
               {"pI", copia(i["NumItem"])},
               {"pA1", copia(i["AliqICMSST"])},
               {"pA2", copia(i["AliqIPI"])},
               {"pA3", copia(i["AliqICMS"])}});
  }
  // The mark is written in the same transaction as the copy, so neither can exist without the
  // other. That is what lets the search at the top of this function trust it as proof of an
  // earlier send.
  f.execute("INSERT INTO tcomplcompartilhada (NumLocal, NumFilial, Data, Hora, Obs) VALUES (:pL, :pN, :pD, :pH, :pO)",
            {{"pL", n}, {"pN", numero}, {"pD", agora.date}, {"pH", agora.time}, {"pO", MarcaOrigem(cnpj)}});
  t.commit();
  return n;
}

}  // namespace

// The search for an earlier copy compares this text for equality, so the writer and the search
// must pass the same form of the document, here the digits from CnpjDaEmpresa. If the wording
// changed, copies already made would no longer be recognised and would be written again.
std::string MarcaOrigem(const std::string& cnpj) { return "Recebida de " + cnpj; }

std::vector<Envio> CompartilhaComplementarFilial(db::Connection& c, const rtl::DateTime& agora,
                                                 const Progresso& progresso) {
  std::vector<Envio> r;
  diz(progresso, "Instanciando componentes aguarde...");
  diz(progresso, "Selecionando nota complementar para exportar aguarde...");
  const std::string cnpj = CnpjDaEmpresa(c);
  // Only the numbers are taken here. Each note is read again in the loop, since connecting to
  // branches takes time and its state may have changed since.
  const auto notas = c.query("SELECT Numero FROM tcompl WHERE Documento = 'CPT' AND Compartilhada = 'AE' ORDER BY Numero");
  for (const auto& linha : notas) {
    Envio e;
    e.numero = linha["Numero"].asString();
    // The try surrounds a single note, so a branch that cannot be reached yields an error entry
    // for that note and the loop goes on with the next.
    try {
      diz(progresso, "Selecionando nota complementar local aguarde...");
      const auto nr = c.query("SELECT * FROM tcompl WHERE Documento = 'CPT' AND Numero = :pN AND Compartilhada = 'AE'",
                              {{"pN", e.numero}});
      if (nr.empty()) continue;  // sent meanwhile by another workstation
      const auto filial = filialDoDestinatario(c, nr[0]["Destinatario"].asInt());
      // A recipient that matches no branch is passed over without an entry in the result, and the
      // note stays in "AE".
      if (!filial) continue;
      diz(progresso, "Conectando na filial " + filial->nome);
      db::Connection f;
      f.connect(filiais::ParametrosConexao(*filial));
      std::string recusa;
      const std::string numFilial = copiaNaFilial(c, f, *filial, nr[0], cnpj, agora, progresso, recusa);
      // A refused note keeps "AE", so the next run tries it again once the branch's supplier or
      // default salesperson has been filled in.
      if (!recusa.empty()) {
        e.mensagem = recusa;
        e.icone = ui::Icon::Error;
        r.push_back(e);
        continue;
      }
      // The branch has committed by now. If this local part fails, the note stays in "AE"; the
      // next run gets the same branch number back from copiaNaFilial and repeats only these two
      // statements.
      db::Transaction t(c);
      const char* estado = temArquivoFiscal(c, e.numero) ? "AF" : "E";
      c.execute("UPDATE tcompl SET Compartilhada = :pE WHERE Documento = 'CPT' AND Numero = :pN",
                {{"pE", estado}, {"pN", e.numero}});
      // Note 12 stored in the branch as 87 is logged here with NumLocal 12 and NumFilial 87, while
      // the branch's own log holds 87 and 12. The file pass reads NumFilial from this row to find
      // the copy.
      c.execute("INSERT INTO tcomplcompartilhada (Filial, NumLocal, NumFilial, Data, Hora, Obs) VALUES (:pF, :pL, "
                ":pN, :pD, :pH, '')",
                {{"pF", filial->controle}, {"pL", e.numero}, {"pN", numFilial}, {"pD", agora.date}, {"pH", agora.time}});
      t.commit();
      diz(progresso, "Enviada com sucesso a CPT " + e.numero + " para filial " + filial->nome + ".");
      e.enviado = true;
      e.mensagem = "Parabens registro enviado para filial com sucesso.";
    } catch (const std::exception& x) {
      e.mensagem = std::string("Ação: Tentativa de enviar a nota complementar ") + e.numero +
                   " para a filial.\r\rErro: " + x.what();
      e.icone = ui::Icon::Error;
    }
    r.push_back(e);
  }
  return r;
}

std::vector<Envio> CompartilhaArquivoFiscalComplementarFilial(db::Connection& c, const rtl::DateTime& agora,
                                                              const Progresso& progresso) {
  std::vector<Envio> r;
  diz(progresso, "Instanciando componentes aguarde...");
  // Picks up the notes that the first pass left in "AF". A note leaves that state only after its
  // branch has committed the file.
  for (const auto& linha : c.query("SELECT Numero, Destinatario, DocFiscal, NumFiscal FROM tcompl WHERE Documento = "
                                   "'CPT' AND Compartilhada = 'AF' ORDER BY Numero")) {
    Envio e;
    e.numero = linha["Numero"].asString();
    try {
      const auto filial = filialDoDestinatario(c, linha["Destinatario"].asInt());
      if (!filial) continue;
      // The newest log row gives the number the copy has in the branch, which is the number the
      // statements run there must use.
      const auto log = c.query("SELECT NumFilial FROM tcomplcompartilhada WHERE NumLocal = :pN ORDER BY Controle DESC "
                               "LIMIT 1",
                               {{"pN", e.numero}});
      const auto arq = c.query("SELECT DocFiscal, NumFiscal, ArquivoFiscal, Data, Total, Protocolo FROM tarquivofiscal "
                               "WHERE DocOrigem = 'CPT' AND NumOrigem = :pN AND DocFiscal = 'NF-E' AND "
                               "CAST(NumFiscal AS UNSIGNED) > 0 ORDER BY Controle DESC LIMIT 1",
                               {{"pN", e.numero}});
      // Without the log row the copy cannot be addressed, and without the file there is nothing to
      // send. Both cases give the same message and leave the note in "AF".
      if (arq.empty() || log.empty()) {
        e.mensagem = "O Arquivo fiscal local não foi encontrado.";
        e.icone = ui::Icon::Error;
        r.push_back(e);
        continue;
      }
      const std::string numFilial = log[0]["NumFilial"].asString();
      diz(progresso, "Conectando na filial " + filial->nome);
      db::Connection f;
      f.connect(filiais::ParametrosConexao(*filial));
      {
        diz(progresso, "Exportando arquivo fiscal para filial " + filial->nome);
        db::Transaction t(f);
        // One parameter set serves the three statements below, each using the names it needs. Here
        // pN is the branch's number for the note, not e.numero.
        const db::Params p{{"pN", numFilial},
                           {"pDF", copia(arq[0]["DocFiscal"])},
                           {"pNF", copia(arq[0]["NumFiscal"])},
                           {"pA", copia(arq[0]["ArquivoFiscal"])},
                           {"pD", copia(arq[0]["Data"])},
                           {"pT", copia(arq[0]["Total"])},
                           {"pP", copia(arq[0]["Protocolo"])}};
        // A file already sent by an earlier run is not stored twice.
        if (f.query("SELECT 1 FROM tarquivofiscal WHERE DocOrigem = 'CPT' AND NumOrigem = :pN AND DocFiscal = :pDF "
                    "AND NumFiscal = :pNF FOR UPDATE",
                    p)
                .empty())
          f.execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data, Total, "
                    "Protocolo) VALUES ('CPT', :pN, :pDF, :pNF, :pA, :pD, :pT, :pP)",
                    p);
        // Runs even when the file was already stored, so the branch's copy ends up with the fiscal
        // document and number in either case.
        f.execute("UPDATE tcompl SET DocFiscal = :pDF, NumFiscal = :pNF WHERE Documento = 'CPT' AND Numero = :pN", p);
        t.commit();
      }
      // Comes after the branch's transaction has ended. If it fails, the note stays in "AF" and a
      // repeated run finds the file in the branch, so only the updates are done again.
      db::Transaction t(c);
      c.execute("UPDATE tcompl SET Compartilhada = 'E' WHERE Documento = 'CPT' AND Numero = :pN", {{"pN", e.numero}});
      c.execute("UPDATE tcomplcompartilhada SET Obs = :pO WHERE NumLocal = :pN",
                {{"pO", "Arquivo fiscal enviado em " + dataHora(agora)}, {"pN", e.numero}});
      t.commit();
      diz(progresso, "Enviado com sucesso o arquivo fiscal da CPT " + e.numero + " para filial " + filial->nome + ".");
      e.enviado = true;
      e.mensagem = "Parabens arquivo fiscal enviado para filial com sucesso.";
    } catch (const std::exception& x) {
      e.mensagem = std::string("Ação: Tentativa de enviar o arquivo fiscal da nota complementar ") + e.numero +
                   " para a filial.\r\rErro: " + x.what();
      e.icone = ui::Icon::Error;
    }
    r.push_back(e);
  }
  return r;
}

Aceite AceitaComplementar(db::Connection& c, const std::string& numero, const rtl::Date& hoje,
                          const Progresso& progresso) {
  Aceite a;
  // Every return before the commit leaves this transaction uncommitted, so a refusal changes
  // nothing.
  db::Transaction t(c);
  // The row lock makes two acceptances of the same note queue up: the second waits, then reads "A"
  // and gets the notice that it was already accepted, so stock is not applied twice.
  const auto n = c.query("SELECT Controle, Tipo, NaturezaOperacao, Compartilhada FROM tcompl WHERE Documento = 'CPT' "
                         "AND Numero = :pN FOR UPDATE",
                         {{"pN", numero}});
  if (n.empty()) {
    a.avisos.push_back({"O Registro que voce selecionou não existe no Banco de Dados.", ui::Icon::Error});
    return a;
  }
  if (n[0]["Compartilhada"].asString() == "A") {
    a.avisos.push_back({"O aceite ja foi realizado anteriormente.", ui::Icon::Exclamation});
    return a;
  }
  if (n[0]["Compartilhada"].asString() != "AA") {
    a.avisos.push_back({"Esta nota complementar não foi recebida de uma filial.", ui::Icon::Exclamation});
    return a;
  }
  diz(progresso, "Instanciando componentes aguarde...");
  // A nature that does not exist in this database counts as one that moves no stock and calculates
  // no cost; the note can still be accepted.
  const auto nat = LeNatureza(c, n[0]["NaturezaOperacao"].asInt());
  const bool estoque = nat && nat->movEstoque;
  const bool entrada = n[0]["Tipo"].asString() == "ENTRADA";
  diz(progresso, "Selecionando itens da nota complementar para aceitar aguarde...");
  // Ordering by NumMaterial locks the products in key order, as travaProdutos does, so two
  // operations on the same products wait for each other instead of deadlocking.
  const auto itens = c.query("SELECT NumMaterial, Produto, Quantidade, Total FROM titemcompl WHERE Documento = 'CPT' "
                             "AND Numero = :pN ORDER BY NumMaterial, NumItem",
                             {{"pN", numero}});
  bool todos = true;
  for (const auto& i : itens) {
    const std::string desc = i["Produto"].asString();
    diz(progresso, "Aceitando item " + desc + " aguarde...");
    // Read again for each item, so a product that appears twice starts its second item from the
    // quantity and cost the first one left.
    const auto p = c.query("SELECT Custo, Venda, Qtd FROM tproduto WHERE Controle = :pC FOR UPDATE",
                           {{"pC", i["NumMaterial"].asInt()}});
    if (p.empty()) {
      a.avisos.push_back({"Erro de localização no item " + desc +
                              ", não foi possivel localiza-lo no Cadastro de Produtos.",
                          ui::Icon::Error});
      // The loop goes on so that the user gets all the missing products in one answer, although
      // the acceptance is already lost.
      todos = false;
      continue;
    }
    const Decimal q = i["Quantidade"].asDecimal();
    const Decimal custo = p[0]["Custo"].asDecimal();
    const Decimal qtd = p[0]["Qtd"].asDecimal();
    if (estoque)
      c.execute(std::string("UPDATE tproduto SET Qtd = Qtd ") + (entrada ? "+" : "-") + " :pQ WHERE Controle = :pC",
                {{"pQ", q.sql()}, {"pC", i["NumMaterial"].asInt()}});
    // `qtd` was read before the stock update above, as CustoMedio needs the stock without this
    // entry. At cost 10.00 with 5 in stock, an item of 5 totalling 60.00 gives (50.00 + 60.00) /
    // 10 = 11.00. A product whose current cost is not positive keeps it.
    if (nat && nat->calcCustoMedio && entrada && custo.isPositive()) {
      // Both figures are worked out before the UPDATE runs, so a failed calculation leaves Custo
      // and Lucro as they were. The item's stock movement stands, and the acceptance continues
      // with a notice.
      try {
        const Decimal novo = CustoMedio(custo, qtd, i["Total"].asDecimal(), q);
        c.execute("UPDATE tproduto SET Custo = :pC, Lucro = :pL WHERE Controle = :pP",
                  {{"pC", novo.sql()},
                   {"pL", LucroSobreCusto(p[0]["Venda"].asDecimal(), novo).sql()},
                   {"pP", i["NumMaterial"].asInt()}});
      } catch (const std::domain_error&) {
        a.avisos.push_back({"Erro de excessão no item " + desc + ", não foi possivel calcular o custo médio do Estoque.",
                            ui::Icon::Error});
      }
    }
  }
  if (!todos) return a;  // rolled back: the note stays waiting, nothing applied
  const bool data = lib::RetornaConfiguracao(c, "ComplementarAlteraDataNoAceite") == "SIM";
  // MovEstoque records whether stock was really moved; removeNota relies on it to know whether a
  // deletion has stock to undo. The date is passed even when the statement does not mention it.
  c.execute(std::string("UPDATE tcompl SET Compartilhada = 'A', MovEstoque = :pM") + (data ? ", Data = :pD" : "") +
                " WHERE Controle = :pC",
            {{"pM", estoque ? db::Param("S") : db::Param(nullptr)}, {"pD", hoje}, {"pC", n[0]["Controle"].asInt()}});
  t.commit();
  a.aceito = true;
  return a;
}

}  // namespace complementar
