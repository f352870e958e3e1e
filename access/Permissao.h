#pragma once
// The access check: may the logged-in role perform the named function of a screen?
// The screen class is that of the screen that owns the function ("TF_Cli"), not the
// caller's. Every call reads the database; nothing is cached.
//
//   if (!VerificaPermissao(conn, "Botao Inserir", "TF_Cli")) return;
#include <string>
#include <vector>

namespace db {
class Connection;
}

// Explains a refusal in a box ("Acesso negado, ..."; function not catalogued; database
// error) and answers false.
bool VerificaPermissao(db::Connection& conn, const std::string& funcao, const std::string& formulario);
// The same decision for PapelLogado, showing nothing; false on a database error.
bool VerificaPermissaoSilenciosa(db::Connection& conn, const std::string& funcao,
                                 const std::string& formulario);
// The same for a given role (the fingerprint login asks for the role of the user who is
// about to log in).
bool VerificaPermissaoSilenciosa(db::Connection& conn, int papel, const std::string& funcao,
                                 const std::string& formulario);
// The box of a function the catalogue lacks, for a caller that knows it has none to ask.
void AvisaFuncaoNaoCadastrada();

// The decisions of several functions of one screen for PapelLogado, read in one statement
// (a screen asking what a document needs as it starts pays one round trip), in the order
// asked. Throws db::Error on a database failure.
enum class Direito { Permitido, Negado, NaoCadastrada };
std::vector<Direito> LeDireitos(db::Connection& conn, const std::vector<std::string>& funcoes,
                                const std::string& formulario);
// The box VerificaPermissao shows for a refusal; true when permitted.
bool ExplicaDireito(Direito d);
